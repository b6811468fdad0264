// The snapshot clean-up deletes what the hidden file list lists: a link named like a
// snapshot must never be listed, so nothing outside the folder is ever deleted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Files.h"

using namespace lv;

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

TEST(SnapshotFolder, LinksNamedLikeSnapshotsAreNotListed) {
    QTemporaryDir outside, folder;
    ASSERT_TRUE(outside.isValid() && folder.isValid());
    touch(outside.filePath("precious.jpg"));
    QDir().mkpath(outside.filePath("album"));
    touch(folder.filePath("IMG_00001.jpg"));
    ASSERT_TRUE(QFile::link(outside.filePath("precious.jpg"), folder.filePath("IMG_x.jpg")));
    ASSERT_TRUE(QFile::link(outside.filePath("album"), folder.filePath("IMG_dir.jpg")));

    FileList list(QStringLiteral("IMG_*.jpg"));
    list.setPath(folder.path());
    EXPECT_EQ(list.names(), QStringList{QStringLiteral("IMG_00001.jpg")});
    // The clean-up as the option list does it: delete everything listed.
    for (const QString& name : list.names()) deleteFile(QDir(folder.path()).filePath(name));
    EXPECT_TRUE(QFile::exists(outside.filePath("precious.jpg")));
    EXPECT_TRUE(QDir(outside.filePath("album")).exists());
}

}  // namespace
