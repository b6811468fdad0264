/*
 * Runs SnapshotWriter against real temporary folders and judges it by the path that write returns
 * and by the files found afterwards. An empty path stands for failure, and those cases also check
 * that no stray file remains. The two helpers supply valid options and a valid picture, so each
 * test changes just the part it is about.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "engine/SnapshotWriter.h"
#include "fakes/SmallFileSystem.h"

namespace lv {
namespace {

EngineOptions sequentialJpeg(const QString& folder) {
    EngineOptions o;
    o.snapshotPath = folder;
    o.snapshotSequential = true;
    o.snapshotPrefix = QStringLiteral("IMG_");
    o.snapshotFormat = QStringLiteral("jpg");
    return o;
}

// The pixels are filled because QImage's constructor leaves them uninitialised. The size is
// compared again when a written file is read back.
QImage picture() {
    QImage img(720, 576, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 40));
    return img;
}

TEST(SnapshotWriter, NumbersFromOneFiveDigitsAndNeverOverwrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Someone's earlier picture holds number 2.
    QFile taken(dir.filePath(QStringLiteral("IMG_00002.jpg")));
    // The content is not an image at all: the name alone must be enough to make number 2 count as
    // taken.
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep me");
    taken.close();

    SnapshotWriter writer;
    const EngineOptions o = sequentialJpeg(dir.path());
    EXPECT_EQ(writer.write(picture(), o), dir.filePath(QStringLiteral("IMG_00001.jpg")));
    // Number 2 is skipped and counting goes on from there, so three writes give 1, 3 and 4.
    EXPECT_EQ(writer.write(picture(), o), dir.filePath(QStringLiteral("IMG_00003.jpg")));
    EXPECT_EQ(writer.write(picture(), o), dir.filePath(QStringLiteral("IMG_00004.jpg")));

    QFile kept(dir.filePath(QStringLiteral("IMG_00002.jpg")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    QImageReader reader(dir.filePath(QStringLiteral("IMG_00003.jpg")));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.read().size(), QSize(720, 576));
    // Nothing but the pictures: no temporary files left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(SnapshotWriter, EachWriterCountsOnItsOwn) {
    QTemporaryDir a, b;
    SnapshotWriter first, second;
    EXPECT_TRUE(first.write(picture(), sequentialJpeg(a.path())).endsWith(u"IMG_00001.jpg"));
    // Folder b is empty, yet the number is 2, so the count belongs to the writer and not to the
    // folder.
    EXPECT_TRUE(first.write(picture(), sequentialJpeg(b.path())).endsWith(u"IMG_00002.jpg"));
    // The second writer starts at 1, finds that name taken in folder a by the first writer, and
    // moves on to 2.
    EXPECT_TRUE(second.write(picture(), sequentialJpeg(a.path())).endsWith(u"IMG_00002.jpg"));
}

TEST(SnapshotWriter, WritesNothingWhereItCannot) {
    QTemporaryDir dir;
    SnapshotWriter writer;
    EngineOptions missing = sequentialJpeg(dir.filePath(QStringLiteral("gone")));
    EXPECT_TRUE(writer.write(picture(), missing).isEmpty());
    // A missing folder is an error for the writer, not something to create.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("gone"))).exists());
    EXPECT_TRUE(writer.write(QImage(), sequentialJpeg(dir.path())).isEmpty());
    EngineOptions unknown = sequentialJpeg(dir.path());
    unknown.snapshotFormat = QStringLiteral("nosuchformat");
    EXPECT_TRUE(writer.write(picture(), unknown).isEmpty());
    // Covers both the null image and the unknown format, since both were aimed at this folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SnapshotWriter, AFullDiskLeavesNoPictureUnderTheFinalName) {
    testsupport::SmallFileSystem fs;
    if (!fs.available()) GTEST_SKIP() << "no private tmpfs can be mounted here";
    // The space has to be used up before the write, so that it fails on storage and not on its
    // options.
    fs.fill();
    SnapshotWriter writer;
    EXPECT_TRUE(writer.write(picture(), sequentialJpeg(fs.path())).isEmpty());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the test.
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
}

TEST(SnapshotWriter, PrefixCannotLeaveTheFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("inner"));
    EngineOptions o = sequentialJpeg(dir.filePath(QStringLiteral("inner")));
    // Simply joined to the folder, this prefix would put the picture one level up, beside "inner".
    // The write must still succeed, but inside the folder.
    o.snapshotPrefix = QStringLiteral("../IMG_");
    const QString written = SnapshotWriter().write(picture(), o);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(QFileInfo(written).absolutePath(), QDir(dir.filePath(QStringLiteral("inner"))).absolutePath());
}

TEST(SnapshotWriter, WithoutSequentialNumberingNamesAreStillNew) {
    QTemporaryDir dir;
    EngineOptions o = sequentialJpeg(dir.path());
    o.snapshotSequential = false;
    o.snapshotFormat = QStringLiteral("png");
    SnapshotWriter writer;
    const QString one = writer.write(picture(), o);
    // Written straight after the first, so the names have to differ even when hardly any time has
    // passed.
    const QString two = writer.write(picture(), o);
    EXPECT_TRUE(one.endsWith(u".png"));
    EXPECT_TRUE(QFileInfo(one).fileName().startsWith(u"IMG_"));
    EXPECT_NE(one, two);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

}  // namespace
}  // namespace lv
