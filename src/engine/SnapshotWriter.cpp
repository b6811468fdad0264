/*
 * Saves a picture under a file name built from the snapshot options and returns its path, or an
 * empty string on failure. write cleans the format and prefix, picks a free name, either numbered
 * or time-stamped, and passes it to save. next_ carries the numbering from one call to the next.
 */
#include "engine/SnapshotWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace lv {

namespace {

// The prefix names a file, not a folder: separators and a leading dot-dot go.
QString safePrefix(QString prefix) {
    prefix.replace(u'/', u'_');
    prefix.replace(u'\\', u'_');
    if (prefix == u"." || prefix == u"..") prefix = QStringLiteral("_");
    return prefix;
}

// The format is a file extension; only letters and digits.
QString safeFormat(const QString& format) {
    // ".PNG" becomes "png"; when no character survives, png is used.
    QString f;
    for (QChar c : format)
        if (c.isLetterOrNumber() && c.unicode() < 128) f += c.toLower();
    return f.isEmpty() ? QStringLiteral("png") : f;
}

bool save(const QImage& picture, const QString& path, const QByteArray& format) {
    QSaveFile file(path);  // a half-written picture never carries the final name
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, format);
    if (format == "jpg" || format == "jpeg") writer.setQuality(90);
    // The flush reports a full disk, which a commit alone would not.
    if (!writer.write(picture) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // Only the commit moves the temporary file to its final name, so until then nothing appears at
    // path.
    return file.commit();
}

}  // namespace

QString SnapshotWriter::defaultFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return dir;
}

QString SnapshotWriter::write(const QImage& picture, const EngineOptions& options) {
    if (picture.isNull()) return {};
    const QString format = safeFormat(options.snapshotFormat);
    // The file keeps the extension jpg while Qt is asked for jpeg.
    const QByteArray qtFormat = format == u"jpg" ? QByteArray("jpeg") : format.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(qtFormat)) return {};

    const QString folderText = options.snapshotPath.isEmpty() ? defaultFolder()
                                                              : options.snapshotPath;
    const QDir folder(folderText);
    // A missing folder is not created; the snapshot fails.
    if (!folder.exists()) return {};
    const QString prefix = safePrefix(options.snapshotPrefix);

    QString path;
    if (options.snapshotSequential) {
        int n = next_;
        // Existing files are skipped: with next_ at 1 and 00001 and 00002 taken, this picture gets
        // 00003 and next_ becomes 4. A failed save leaves next_ alone, so the number is tried
        // again.
        for (;; ++n) {
            path = folder.filePath(QStringLiteral("%1%2.%3")
                                       .arg(prefix)
                                       .arg(n, 5, 10, QLatin1Char('0'))
                                       .arg(format));
            if (!QFileInfo::exists(path)) break;
        }
        if (!save(picture, path, qtFormat)) return {};
        next_ = n + 1;
        return path;
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh'h'mm'm'ss's'zzz"));
    path = folder.filePath(QStringLiteral("%1%2.%3").arg(prefix, stamp, format));
    // Two pictures within the same millisecond share a stamp; the later one gets -1, then -2,
    // instead of replacing the first.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1%2-%3.%4").arg(prefix, stamp).arg(n).arg(format));
    return save(picture, path, qtFormat) ? path : QString();
}

}  // namespace lv
