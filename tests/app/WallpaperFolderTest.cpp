// The wallpaper folder is always an absolute folder of the user's, whatever the shell
// folders hold.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "fakes/TestSupport.h"

namespace lv::test {

namespace {

// Keeps two folders apart under one temporary root: data, where the user's files belong, and work,
// the current folder, where a path that lost its base would show up.
class WallpaperFolderTest : public AppTest {
protected:
    QTemporaryDir root;
    // previousCurrent is read while the fixture is constructed, before SetUp changes the folder.
    // TearDown goes back there before root is destroyed.
    QString data, work, previousCurrent = QDir::currentPath();
    testsupport::EnvGuard vars;

    void SetUp() override {
        data = root.filePath(QStringLiteral("data"));
        work = root.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(work));
        vars.set("XDG_DATA_HOME", data);
        ASSERT_TRUE(QDir::setCurrent(work));  // where a relative folder would land
        // Started last, so that the program finds the variable and the current folder already set.
        start();
    }
    void TearDown() override { QDir::setCurrent(previousCurrent); }
};

TEST_F(WallpaperFolderTest, AnEmptyLocalAppDataFallsBackToTheUsersDataFolder) {
    env.setShellFolders(env.homeDir + QStringLiteral("/Desktop"), QString());
    // Bait for a clean-up: both files are named like snapshots and lie where an empty base or a
    // relative "Microsoft" would lead.
    testsupport::writeAll(work + QStringLiteral("/IMG_00001.jpg"), "x");
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/Microsoft")));
    testsupport::writeAll(work + QStringLiteral("/Microsoft/IMG_00001.jpg"), "x");

    EXPECT_EQ(video().GetWallpaperFolder(), data + QStringLiteral("/Microsoft"));
    // Target 2 is the wallpaper, so SaveOptions must put the same folder into the engine's
    // snapshot option and create it.
    snapshotTarget = 2;
    video().SaveOptions();
    EXPECT_EQ(vlcOptions[4], QStringLiteral("snapshot-path=") + data + QStringLiteral("/Microsoft"));
    EXPECT_TRUE(QDir(data + QStringLiteral("/Microsoft")).exists());
    for (const QString& kept : {QStringLiteral("/IMG_00001.jpg"), QStringLiteral("/Microsoft/IMG_00001.jpg")})
        EXPECT_TRUE(QFile::exists(work + kept)) << "nothing in the working folder is cleaned: " << kept.toStdString();
}

// The data folder is only the fallback: with a stored value, "/Microsoft" is appended to that
// value instead.
TEST_F(WallpaperFolderTest, AStoredLocalAppDataIsUsedAsItIs) {
    env.setShellFolders(env.homeDir + QStringLiteral("/Desktop"), root.filePath(QStringLiteral("appdata")));
    EXPECT_EQ(video().GetWallpaperFolder(), root.filePath(QStringLiteral("appdata/Microsoft")));
}

}  // namespace

}  // namespace lv::test
