// Pictures loaded from files and saved as Windows bitmaps.
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace lv {

QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull()) throw RuntimeFailure(481, "Invalid picture");
    return picture;
}

void SavePictureAsBitmap(const QImage& picture, const QString& path) {
    // Written beside the old file and renamed over it, so that a desktop reading the
    // wallpaper never sees half a picture.
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP") ||
        !replaceFileWhole(path, bitmap))
        throw RuntimeFailure(failure::PathFileAccessError, "Path/File access error");
}

}  // namespace lv
