// How deep keys may nest in the hive: 512 levels below the root, in the file and through
// the calls, and no file makes the program run out of stack.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "fakes/TestSupport.h"
#include "RegistryTestSupport.h"
#include "platform/Registry.h"

using namespace lv;
using namespace lv::registrytest;
using lv::testsupport::readAll;
using lv::testsupport::writeAll;

namespace {

// Hive files are written by hand with one chain of nested keys, loaded through a registry object,
// and judged by what opens, what the file holds afterwards and whether an old file was set aside.
// The cases sit on both sides of the limit: 512 levels must survive a load and a save, 513 must be
// refused, whether they come from a file or from a create call. Registry objects live in inner
// blocks where a test needs them gone before it looks at the files or loads them again.
const char kHeader[] = "; Lumivue registry hive 1\n";

// Joins the levels with single backslashes and none in front: nested(3) gives k\k\k, and nested(0)
// an empty path.
std::string nested(int levels) {
    std::string path;
    for (int i = 0; i < levels; ++i) path += i ? "\\k" : "k";
    return path;
}

// The root name is not counted, so levels is the number of k parts below it. The one value sits in
// the deepest key.
QByteArray hiveWithKey(int levels) {
    return QByteArray(kHeader) + "[HKEY_CURRENT_USER\\" + QByteArray::fromStdString(nested(levels)) +
           "]\n\"v\"=1:41\n";
}

// Lists the copies of unreadable hives by their name pattern; an empty list means the file was
// accepted.
QStringList keptAside(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList({"registry.hive.corrupt-*"}, QDir::Files);
}

}  // namespace

TEST(HiveDepth, KeysDeeperThan512LevelsMakeTheFileUnreadable) {
    // 513 is the first depth past the limit, and 100000 is deep enough to exhaust the stack of a
    // loader that calls itself once per level.
    for (int levels : {100000, 600, 513}) {
        SCOPED_TRACE(levels);
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.hive");
        const QByteArray content = hiveWithKey(levels);
        writeAll(path, content);
        {
            auto reg = makeHiveRegistry(path);
            // Not even the top key of the chain may appear, so a rejected file is dropped as a
            // whole and not cut at level 512.
            EXPECT_FALSE(opens(*reg, HKEY_CURRENT_USER, "k"));
            // The new hive takes writes (each one rewrites the file).
            HKEY k = 0;
            ASSERT_EQ(reg->RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k), ERROR_SUCCESS);
            EXPECT_EQ(setSz(*reg, k, "WallpaperStyle", "2"), ERROR_SUCCESS);
            reg->RegCloseKey(k);
        }
        const QStringList aside = keptAside(dir);
        EXPECT_EQ(aside.size(), 1);
        if (!aside.isEmpty()) {
            EXPECT_EQ(readAll(dir.filePath(aside[0])), content) << "the old file is kept as it was";
        }
        // The k key directly below the root would not match this pattern, but any two nested
        // levels would.
        EXPECT_FALSE(readAll(path).contains("\\k\\k")) << "the new hive holds no trace of the deep key";
    }
}

TEST(HiveDepth, KeyOf512LevelsLoadsSavesAndReloadsTheSameBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.hive");
    writeAll(path, hiveWithKey(512));
    QByteArray saved;
    {
        auto reg = makeHiveRegistry(path);
        // The deepest key itself is opened, which proves that all 512 levels were loaded.
        ASSERT_TRUE(opens(*reg, HKEY_CURRENT_USER, nested(512)));
        HKEY k = 0;
        ASSERT_EQ(reg->RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k), ERROR_SUCCESS);
        setSz(*reg, k, "TileWallpaper", "0");
        reg->RegCloseKey(k);
        saved = readAll(path);
    }
    EXPECT_TRUE(keptAside(dir).isEmpty());
    // sizeof counts the closing NUL of kHeader, so one less skips exactly the header. The rest
    // must appear unchanged, though the new desktop key may stand before or after it.
    EXPECT_TRUE(saved.contains(hiveWithKey(512).mid(int(sizeof kHeader) - 1)));
    {
        auto reg = makeHiveRegistry(path);
        EXPECT_TRUE(opens(*reg, HKEY_CURRENT_USER, nested(512)));
        HKEY k = 0;
        ASSERT_EQ(reg->RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k), ERROR_SUCCESS);
        setSz(*reg, k, "TileWallpaper", "0");  // rewrites the file from the reloaded tree
        reg->RegCloseKey(k);
    }
    // The second run sets the same value again, so any difference would come from loading and
    // saving, such as a changed key order.
    EXPECT_EQ(readAll(path), saved);
}

TEST(HiveDepth, CreatingAKeyDeeperThan512LevelsFailsAndCreatesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.hive");
    auto reg = makeHiveRegistry(path);
    const QByteArray before = readAll(path);

    HKEY k = 0;
    EXPECT_NE(reg->RegCreateKeyA(HKEY_CURRENT_USER, nested(513), &k), ERROR_SUCCESS);
    // The handle starts at 0 and must still be 0 after the failure.
    EXPECT_EQ(k, HKEY(0));
    // Levels are not created one by one until the limit is hit: the first k is missing too.
    EXPECT_FALSE(opens(*reg, HKEY_CURRENT_USER, "k"));
    EXPECT_EQ(readAll(path), before);

    // The limit counts from the root, also when the path starts at an open key.
    HKEY mid = 0;
    ASSERT_EQ(reg->RegCreateKeyA(HKEY_CURRENT_USER, nested(500), &mid), ERROR_SUCCESS);
    // 500 + 13 = 513 levels from the root is one too many, while 500 + 12 = 512 just fits.
    EXPECT_NE(reg->RegCreateKeyA(mid, nested(13), &k), ERROR_SUCCESS);
    ASSERT_EQ(reg->RegCreateKeyA(mid, nested(12), &k), ERROR_SUCCESS);
    reg->RegCloseKey(k);
    reg->RegCloseKey(mid);
    EXPECT_TRUE(opens(*reg, HKEY_CURRENT_USER, nested(512)));
    EXPECT_FALSE(opens(*reg, HKEY_CURRENT_USER, nested(513)));
}
