// The option list handed to the engine with every disc, and the cleaning of snapshot folders.
#include <QDir>
#include <QFile>
#include <functional>

#include "AppFixture.h"
#include "fakes/TestSupport.h"

namespace lv::test {

// Runs SaveOptions under different settings and compares the ten texts it leaves in vlcOptions,
// then looks at which files survive in the snapshot folder. The global snapshotTarget picks the
// folder at index 4: 0 the chosen folder, 1 the temp folder, 2 the wallpaper folder. For 1 and 2
// that folder is also cleaned, before the texts from index 5 on are filled in. Tests about
// deletion ask filesBuilt() first.
class OptionListTest : public AppTest {
protected:
    void SetUp() override { start(); }
    QString temp() const { return env.homeDir + QStringLiteral("/tmp"); }
    QString wallpaperFolder() const { return env.homeDir + QStringLiteral("/.local/share/Microsoft"); }
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    // The file list and file deletion are real in this build.
    bool filesBuilt() {
        QDir().mkpath(temp());
        touch(temp() + QStringLiteral("/IMG_probe.jpg"));
        FileList probe(QStringLiteral("IMG_*.jpg"));
        // Setting a path may throw, which counts here as an unusable file list.
        try {
            probe.setPath(temp());
        } catch (...) {
            return false;
        }
        const bool listed = probe.ListCount() == 1;
        QFile::remove(temp() + QStringLiteral("/IMG_probe.jpg"));
        return listed;
    }
};

TEST_F(OptionListTest, TheTenTextsFollowTheSettings) {
    struct Case {
        int16_t overlay, screenSaver, target;
        const char* one;
        const char* three;
        QString four;
    } cases[] = {
        {1, 1, 0, "overlay", "disable-screensaver", QStringLiteral("snapshot-path=/pics")},
        {0, 0, 0, "no-overlay", "no-disable-screensaver", QStringLiteral("snapshot-path=/pics")},
        {2, 2, 3, "overlay", "no-disable-screensaver", QString()},
        {1, 0, 1, "overlay", "no-disable-screensaver", QStringLiteral("snapshot-path=") + temp()},
        {1, 0, -1, "overlay", "no-disable-screensaver", QString()},
    };
    snapshotFolder = QStringLiteral("/pics");
    for (const Case& c : cases) {
        useOverlay = c.overlay;
        disableScreenSaver = c.screenSaver;
        snapshotTarget = c.target;
        video().SaveOptions();
        const QStringList expected{"overlay", c.one, "snapshot-path=/pics", c.three, c.four, "no-osd",
                                   "no-snapshot-preview", "snapshot-sequential", "snapshot-prefix=IMG_",
                                   "snapshot-format=jpg"};
        EXPECT_EQ(vlcOptions, expected) << c.overlay << c.screenSaver << c.target;
        // A second call rebuilds the list instead of appending to it.
        video().SaveOptions();
        EXPECT_EQ(vlcOptions, expected);
    }
}

TEST_F(OptionListTest, TheWallpaperTargetNamesTheWallpaperFolder) {
    ASSERT_TRUE(env.registry);
    const QString folder = env.homeDir + QStringLiteral("/.local/share/Microsoft");
    // The folder must be absent now, or its existence after SaveOptions would prove nothing.
    ASSERT_FALSE(QDir(folder).exists());
    snapshotTarget = 2;
    video().SaveOptions();
    EXPECT_TRUE(QDir(folder).exists());  // made for the engine's pictures
    EXPECT_EQ(video().GetWallpaperFolder(), env.homeDir + QStringLiteral("/.local/share/Microsoft"));
    EXPECT_EQ(vlcOptions[4], QStringLiteral("snapshot-path=") + env.homeDir + QStringLiteral("/.local/share/Microsoft"));
}

TEST_F(OptionListTest, TheClipboardTargetCleansOnlySnapshotFilesOfTheTempFolder) {
    ASSERT_TRUE(filesBuilt());
    // Prefix and ending match in either case. Among the kept names, IMGX.jpg lacks the underscore
    // and IMG_3.png has another ending.
    const QStringList gone{"IMG_0001.jpg", "img_0002.JPG"};
    const QStringList kept{"IMGX.jpg", "IMG_3.png", "other.jpg"};
    for (const QString& n : gone + kept) touch(temp() + QLatin1Char('/') + n);
    // A name that would lead out of the folder, were its backslashes taken as separators.
    QDir().mkpath(temp() + QStringLiteral("/IMG_"));
    touch(env.homeDir + QStringLiteral("/victim.jpg"));
    touch(temp() + QStringLiteral("/IMG_\\..\\..\\victim.jpg"));

    snapshotTarget = 1;
    video().SaveOptions();
    for (const QString& n : gone) EXPECT_FALSE(QFile::exists(temp() + QLatin1Char('/') + n)) << n.toStdString();
    for (const QString& n : kept) EXPECT_TRUE(QFile::exists(temp() + QLatin1Char('/') + n)) << n.toStdString();
    EXPECT_FALSE(QFile::exists(temp() + QStringLiteral("/IMG_\\..\\..\\victim.jpg")));
    EXPECT_TRUE(QFile::exists(env.homeDir + QStringLiteral("/victim.jpg")));
    // The list was read again after the deletions, so it no longer shows the removed names.
    EXPECT_EQ(video().tempImages.ListCount(), 0);
}

TEST_F(OptionListTest, TheWallpaperTargetCleansOnlySnapshotFilesOfTheWallpaperFolder) {
    ASSERT_TRUE(filesBuilt());
    QDir().mkpath(wallpaperFolder());
    const QStringList gone{"IMG_0001.jpg", "img_0002.JPG"};
    const QStringList kept{"IMGX.jpg", "IMG_3.png", "other.jpg", "Lumivue-Wallpaper.bmp"};
    for (const QString& n : gone + kept) touch(wallpaperFolder() + QLatin1Char('/') + n);
    // A matching name in the temp folder, which must survive because the target is now the
    // wallpaper folder.
    touch(temp() + QStringLiteral("/IMG_0001.jpg"));

    snapshotTarget = 2;
    video().SaveOptions();
    for (const QString& n : gone) EXPECT_FALSE(QFile::exists(wallpaperFolder() + QLatin1Char('/') + n)) << n.toStdString();
    for (const QString& n : kept) EXPECT_TRUE(QFile::exists(wallpaperFolder() + QLatin1Char('/') + n)) << n.toStdString();
    EXPECT_TRUE(QFile::exists(temp() + QStringLiteral("/IMG_0001.jpg"))) << "another target's folder";
    EXPECT_EQ(video().tempImages.ListCount(), 0);
}

TEST_F(OptionListTest, AFolderThatCannotBeCleanedEndsTheListAfterIndexFourAndFails) {
    struct Case {
        const char* name;
        int16_t target;
        std::function<QString()> breakFolder;  // gives the folder named at index 4
    } cases[] = {
        {"clipboard, no TEMP folder", 1,
         [&] {
             const QString missing = env.homeDir + QStringLiteral("/missing");
             env.process.environment[QStringLiteral("TEMP")] = missing;
             return missing;
         }},
        {"wallpaper, a file in the folder's place", 2,
         [&] {
             // With a plain file at this path, the folder can be neither created nor listed.
             testsupport::writeAll(wallpaperFolder(), "not a folder");
             return wallpaperFolder();
         }},
    };
    snapshotFolder = QStringLiteral("/pics");
    useOverlay = 0;
    disableScreenSaver = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.breakFolder();
        snapshotTarget = c.target;
        EXPECT_NE(testsupport::failureOf([&] { video().SaveOptions(); }), 0);
        // The folder is entered at index 4 before the cleaning fails, so it is present while
        // indexes 5 to 9 remain empty texts.
        const QStringList expected{"overlay", "no-overlay", "snapshot-path=/pics", "disable-screensaver",
                                   QStringLiteral("snapshot-path=") + folder, "", "", "", "", ""};
        EXPECT_EQ(vlcOptions, expected);
    }
}

TEST_F(OptionListTest, TheWallpaperFolderIsReadThrough255Bytes) {
    ASSERT_TRUE(env.registry);
    const QString desktop = env.homeDir + QStringLiteral("/Desktop");
    const QString fits = QStringLiteral("/") + QString(253, QLatin1Char('w'));     // 254 bytes and the NUL
    const QString tooLong = QStringLiteral("/") + QString(254, QLatin1Char('w'));  // its NUL does not fit
    env.setShellFolders(desktop, fits);
    // The limit applies to the path as read; "/Microsoft" is appended afterwards and may exceed
    // it.
    EXPECT_EQ(video().GetWallpaperFolder(), fits + QStringLiteral("/Microsoft"));
    env.setShellFolders(desktop, tooLong);
    // A path that does not fit gives an empty result, not a shortened path and not a bare
    // "/Microsoft".
    EXPECT_EQ(video().GetWallpaperFolder(), QString());
}

TEST_F(OptionListTest, TheFileTargetAndAnEmptyFolderDeleteNothing) {
    ASSERT_TRUE(filesBuilt());
    // The chosen folder is the temp folder itself, so cleaning for the file target would delete
    // the picture.
    snapshotFolder = temp();
    touch(temp() + QStringLiteral("/IMG_0001.jpg"));
    snapshotTarget = 0;
    video().SaveOptions();
    EXPECT_TRUE(QFile::exists(temp() + QStringLiteral("/IMG_0001.jpg")));
    // Without TEMP the folder is an empty text. That is no failure, unlike a TEMP naming a missing
    // folder: SaveOptions finishes and deletes nothing.
    env.process.environment.erase(QStringLiteral("TEMP"));
    snapshotTarget = 1;
    video().SaveOptions();
    EXPECT_EQ(vlcOptions[4], QStringLiteral("snapshot-path="));
    EXPECT_TRUE(QFile::exists(temp() + QStringLiteral("/IMG_0001.jpg")));
}

}  // namespace lv::test
