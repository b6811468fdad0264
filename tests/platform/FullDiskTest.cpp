// Files the program rewrites keep their old contents when the disk is full.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include "fakes/SmallFileSystem.h"
#include "fakes/TestSupport.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "RegistryTestSupport.h"
#include "platform/Registry.h"

using namespace lv;
using namespace lv::registrytest;
using namespace lv::testsupport;

namespace {

// Both tests take the same path: save once on a 32-unit private file system, read the bytes back,
// use up the free space, save again and compare. The order matters, since the bytes must be read
// before the space runs out and the second save must come after it. Where no such file system can
// be mounted, the tests skip instead of failing.
TEST(FullDisk, TheRegistryHiveKeepsItsLastWholeVersion) {
    SmallFileSystem fs(32);
    if (!fs.available()) GTEST_SKIP() << "no private tmpfs can be mounted here";
    const QString path = fs.path() + "/registry.hive";
    auto reg = makeHiveRegistry(path);
    HKEY k = 0;
    ASSERT_EQ(reg->RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k), ERROR_SUCCESS);
    setSz(*reg, k, "Wallpaper", "/before.bmp");
    const QByteArray saved = readAll(path);
    // The hive holds strings as hex digits, so the plain text would not be found. The check also
    // proves that the first write reached the disk.
    ASSERT_TRUE(saved.contains(QByteArray("/before.bmp").toHex()));

    fs.fill();
    setSz(*reg, k, "Wallpaper", "/after.bmp");
    reg->RegCloseKey(k);
    EXPECT_EQ(readAll(path), saved);
    // Hidden files count too, so a half-written temporary file left beside the hive would make
    // three.
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the hive and the filler";
}

TEST(FullDisk, TheWallpaperBitmapStaysTheOldPicture) {
    SmallFileSystem fs(32);
    if (!fs.available()) GTEST_SKIP() << "no private tmpfs can be mounted here";
    const QString path = fs.path() + "/Lumivue-Wallpaper.bmp";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    SavePictureAsBitmap(picture, path);
    const QByteArray saved = readAll(path);
    ASSERT_FALSE(saved.isEmpty());

    fs.fill();
    picture.fill(QColor(200, 0, 0));
    // The failed save has to be reported to the caller as well as leave the old bitmap alone.
    EXPECT_EQ(failureOf([&] { SavePictureAsBitmap(picture, path); }), failure::PathFileAccessError);
    EXPECT_EQ(readAll(path), saved);
}

}  // namespace
