// Pictures loaded from files and saved as Windows bitmaps.
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include "platform/Desktop.h"
#include "platform/Failure.h"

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
    QSaveFile file(path);
    // The flush reports a full disk, which a commit alone would not.
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") ||
        !file.flush() || !file.commit())
        throw RuntimeFailure(failure::PathFileAccessError, "Path/File access error");
}

}  // namespace lv
