// Start-up and shut-down of the program in the fake world.
#include <QFile>
#include <QGuiApplication>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <functional>
#include <optional>
#include <utility>

#include "AppFixture.h"
#include "app/AboutForm.h"
#include "app/Components.h"
#include "app/Hooking.h"
#include "app/splashForm.h"
#include "fakes/TestSupport.h"

namespace lv::test {

// Runs start-up and shut-down as whole scenarios. A test prepares the fake drives, the command
// line or the config file, calls start() or restart(), and reads the result from the windows, the
// globals and the fakes' records. Tables of cases use restart(), which clears forms and records
// but leaves drives, command line and files as the test set them.
class StartupTest : public AppTest {
protected:
    // A fresh process in the same fake world, for tables of starts.
    MainForm& restart() {
        // The forms go first, while the globals and hook state they may use are still intact. The
        // lists of controls and skins in env hold plain pointers to objects that went with the
        // forms, so they are emptied too.
        fakes::FakeEnv::unloadAllForms();
        resetGlobals();
        resetHooking();
        env.videoControls.clear();
        env.skins.clear();
        env.process.endCalls = 0;
        env.modal.boxes.clear();
        return start();
    }
    void writeConfig(const QByteArray& bytes) { testsupport::writeAll(configPath(), bytes); }
};

namespace {

// The window procedure installed on a widget's window right now.
intptr_t installedProcedure(QWidget* widget) {
    IWindowing& w = *sys().windowing;
    const HWND h = w.HandleOf(widget);
    // SetWindowLongA returns the previous value, so a known procedure is swapped in just to learn
    // the present one, and the next call puts it back. No message may be handled between the two
    // calls.
    const intptr_t current = w.SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<intptr_t>(&FlashWndProc));
    w.SetWindowLongA(h, GWL_WNDPROC, current);
    return current;
}

// Runs a function whenever an object receives an event of one type, before the object
// handles it.
class EventWatch : public QObject {
public:
    EventWatch(QObject* target, QEvent::Type type, std::function<void()> f) : type_(type), f_(std::move(f)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) f_();
        // False lets the event go on to the target, so watching does not change what happens.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> f_;
};

}  // namespace

TEST_F(StartupTest, BringsBothWindowsUpInTheirPlaces) {
    MainForm& v = start();
    EXPECT_EQ(env.process.mutexes, QStringList{QStringLiteral("Quorvane.VaroLumivue")});
    EXPECT_TRUE(driveListPending);
    EXPECT_EQ(env.process.endCalls, 0);
    EXPECT_TRUE(env.modal.boxes.empty());

    // Both skins loaded from the application folder, each window as large as its movie.
    EXPECT_TRUE(playerSkin().movie.startsWith(env.appDir));
    EXPECT_TRUE(gui().movie.endsWith(QStringLiteral("/Resources/GUI.swf")));
    EXPECT_EQ(v.size(), QSize(456, 378));
    EXPECT_EQ(playerSkin().widget()->geometry(), QRect(0, 0, 456, 378));
    EXPECT_EQ(bar().size(), QSize(800, 100));
    EXPECT_EQ(gui().widget()->geometry(), QRect(0, 0, 800, 100));

    // Centred, the bar 70 pixels above the screen's bottom, the video window on top of it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a 1920 by 1080 screen the bar stands at x = (1920 - 800) / 2 = 560 and y = 1080 - 70 -
    // 100 = 910, the video window at x = (1920 - 456) / 2 = 732 and y = 910 - 378 = 532.
    EXPECT_EQ(bar().x(), (screen.width() - 800) / 2);
    EXPECT_EQ(bar().y() + bar().height(), screen.height() - 70);
    EXPECT_EQ(v.x(), (screen.width() - 456) / 2);
    EXPECT_EQ(v.y() + v.height(), bar().y());

    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("Lumivue"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.timeElapsed1.text")), QString());
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Volume 50"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText2.text")), QStringLiteral("Volume 50"));
    EXPECT_EQ(v.volumeSlider->value(), 50);

    // The hidden state as the program starts.
    EXPECT_FALSE(v.playButton->isEnabled());
    EXPECT_FALSE(dialog().editMenu->isEnabled());
    EXPECT_EQ(v.muteStatus->text(), QStringLiteral("U"));
    EXPECT_FALSE(v.logoHide->isHidden());
    EXPECT_EQ(v.logoHide->x(), stage().widget()->x());
    EXPECT_TRUE(v.movieTimer->isActive());
    EXPECT_EQ(v.movieTimer->interval(), 10);
    EXPECT_FALSE(v.tmrCheckCD->isActive());
    EXPECT_EQ(v.tmrCheckCD->interval(), 100);
    EXPECT_TRUE(v.controlFrame->isHidden());
    EXPECT_TRUE(v.timeElapsed->isHidden());

    // The option list is built; the About box exists; the splash is gone; both windows show.
    EXPECT_EQ(vlcOptions.size(), 10);
    EXPECT_FALSE(splashForm::isLoaded());
    EXPECT_TRUE(bar().isVisible());
    EXPECT_TRUE(v.isVisible());
    // A tool window has no task bar entry, so the bar, an ordinary window, stands for the program
    // there and needs the title and the icon.
    EXPECT_EQ(v.windowType(), Qt::Tool);  // out of the task bar
    EXPECT_EQ(bar().windowType(), Qt::Window);
    EXPECT_TRUE(v.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(bar().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(bar().windowTitle(), QStringLiteral("Lumivue"));
    EXPECT_FALSE(bar().windowIcon().isNull());
}

TEST_F(StartupTest, EachSkinsSizeIsReadWidthFirst) {
    QStringList reads;
    components().makeSkinMovie = [this, &reads](QWidget* parent) {
        auto m = std::make_unique<fakes::FakeSkinMovie>(parent);
        // env.skins is still empty while the first skin is made, which marks it as the video
        // window's. The name must be chosen before push_back, or both skins would be called gui.
        const QString who = env.skins.empty() ? QStringLiteral("player ") : QStringLiteral("gui ");
        m->onRead = [&reads, who](const QString& n) {
            if (n == QLatin1String("_width") || n == QLatin1String("_height")) reads << who + n;
        };
        env.skins.push_back(m.get());
        return std::unique_ptr<SkinMovie>(std::move(m));
    };
    start();
    // The hooks refer to reads, a local of this test, while the skins belong to forms that may
    // outlive it, so the hooks are taken off first.
    for (fakes::FakeSkinMovie* m : env.skins) m->onRead = nullptr;
    // The bar reads its movie's size twice: for the window, then for its skin control.
    EXPECT_EQ(reads.join(QStringLiteral(", ")),
              QStringLiteral("player _width, player _height, gui _width, gui _height, gui _width, gui _height"));
}

TEST_F(StartupTest, ASecondInstanceWarnsInEnglishAndEnds) {
    env.process.prevInstance = true;
    start();
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_EQ(env.modal.boxes[0].prompt, QStringLiteral("The application is already running."));
    EXPECT_EQ(env.modal.boxes[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbExclamation);
    EXPECT_GE(env.process.endCalls, 1);
    // The program ends before the mutex is made and before the bar is loaded.
    EXPECT_TRUE(env.process.mutexes.isEmpty());
    EXPECT_FALSE(dvdBarForm::isLoaded());
    EXPECT_FALSE(splashForm::isLoaded());
    EXPECT_FALSE(MainForm::instance().isVisible());
}

TEST_F(StartupTest, TheSplashIsUpFromTheVideoWindowsCreation) {
    // The previous-instance test is the first step of the load: the splash is already up.
    env.process.prevInstance = true;
    bool splashUp = false;
    // The splash is gone again when start() returns, so it has to be looked at while the message
    // box is up.
    env.modal.whileBoxShown = [&] { splashUp = splashForm::isLoaded() && splashForm::instance().isVisible(); };
    start();
    EXPECT_TRUE(splashUp);
    EXPECT_FALSE(splashForm::isLoaded());
}

TEST_F(StartupTest, AMissingSkinIsNamedAndEndsTheProgram) {
    // The bar's skin cannot be loaded.
    components().makeSkinMovie = [this, n = 0](QWidget* parent) mutable {
        auto m = std::make_unique<fakes::FakeSkinMovie>(parent);
        // Here the control is made but its movie does not load. The video window's skin comes
        // first, so number 2 is the bar's, and the flag is set before the form gets the control.
        if (++n == 2) m->movieFails = true;
        env.skins.push_back(m.get());
        return std::unique_ptr<SkinMovie>(std::move(m));
    };
    MainForm& v = start();
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(env.modal.boxes[0].prompt.contains(QStringLiteral("GUI.swf"))) << env.modal.boxes[0].prompt.toStdString();
    EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical);
    EXPECT_GE(env.process.endCalls, 1);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(splashForm::isLoaded());
}

TEST_F(StartupTest, ASkinWithoutANumericSizeEndsTheProgram) {
    components().makeSkinMovie = [this](QWidget* parent) {
        auto m = std::make_unique<fakes::FakeSkinMovie>(parent);
        env.skins.push_back(m.get());
        return std::unique_ptr<SkinMovie>(std::move(m));
    };
    auto saved = fakes::FakeSkinMovie::sizes;
    // With no entry in the table the movie has no size to give. The table is static, so it is
    // restored before the first ASSERT, which could leave the test early.
    fakes::FakeSkinMovie::sizes.erase(QStringLiteral("Player.swf"));
    start();
    fakes::FakeSkinMovie::sizes = saved;
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(env.modal.boxes[0].prompt.contains(QStringLiteral("Player.swf"))) << env.modal.boxes[0].prompt.toStdString();
    EXPECT_GE(env.process.endCalls, 1);
}

TEST_F(StartupTest, TheCommandLineDriveRootOpensItsDiscOnlyWhenExact) {
    // Two drives: the match is found wherever it stands in the drive menu.
    struct Case {
        const char* commandLine;
        const char* opens;  // the disc address handed to the engine, or none
    } cases[] = {{"D:\\", "dvd://D:"}, {"E:\\", "dvd://E:"}, {"d:\\", nullptr}, {"e:\\", nullptr},
                 {"D:", nullptr},       {"D:\\ ", nullptr},    {"", nullptr},       {"F:\\", nullptr}};
    // Both drives hold a disc, so the near misses on D and E are turned down for their text and
    // not for an empty drive.
    env.drives.insertVideoDisc('D', "FILM");
    env.drives.insertVideoDisc('E', "OTHER");
    for (const Case& c : cases) {
        env.process.commandLine = QString::fromLatin1(c.commandLine);
        restart();
        const QStringList targets = stage().calls.filter(QStringLiteral("addTarget"));
        const QStringList expected =
            c.opens ? QStringList{QStringLiteral("addTarget %1 2 0").arg(QLatin1String(c.opens))} : QStringList{};
        EXPECT_EQ(targets, expected) << "command line \"" << c.commandLine << "\"";
        EXPECT_TRUE(env.modal.boxes.empty());
    }
}

// No disc is put into the fake world here, so the root matches no drive. That is not an error:
// start-up goes on without a message.
TEST_F(StartupTest, ACommandLineOnAMachineWithoutDiscDrivesOpensNothing) {
    env.process.commandLine = QStringLiteral("D:\\");
    start();
    EXPECT_TRUE(stage().playlist.isEmpty());
    EXPECT_TRUE(env.modal.boxes.empty());
    EXPECT_EQ(env.process.endCalls, 0);
    EXPECT_TRUE(driveListPending);
}

TEST_F(StartupTest, ACommandLineDiscThatFailsItsCheckShowsTheMessageOnce) {
    env.drives.insertVideoDisc('D', "CDFS", "CDFS");
    env.process.commandLine = QStringLiteral("D:\\");
    // The monitor and the disc watch keep ticking while the message is up.
    env.modal.whileBoxShown = [] {
        // Both timer handlers are called directly, five times over, as an event loop running under
        // the message box would do. If one of them checked the disc again, a second message would
        // be recorded.
        for (int i = 0; i < 5; ++i) {
            MainForm::instance().movieTimer_Timer();
            MainForm::instance().tmrCheckCD_Timer();
        }
    };
    start();
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Please insert a valid Video DVD.")});
    EXPECT_EQ(env.process.endCalls, 0);
}

TEST_F(StartupTest, WithoutConfigFileTheDefaultsAreWritten) {
    ASSERT_TRUE(configFileBuilt());
    QFile::remove(configPath());
    start();
    EXPECT_TRUE(QFile::exists(configPath()));
    EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
    EXPECT_EQ(useOverlay, 1);
    EXPECT_EQ(snapshotTarget, 0);
    EXPECT_EQ(vlcOptions.value(1), QStringLiteral("overlay"));
    EXPECT_EQ(env.process.endCalls, 0);
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(StartupTest, AThreeLineConfigIsReplacedByTheDefaults) {
    ASSERT_TRUE(configFileBuilt());
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three lines are too few for the seven settings, and the whole file is then discarded: the
    // valid Deutsch.ini is not kept, and useOverlay becomes 1 although the file says 0.
    f.write("Deutsch.ini\r\n/tmp\r\n 0 \r\n");
    f.close();
    start();
    EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
    EXPECT_EQ(useOverlay, 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("English.ini\r\n"));
}

TEST_F(StartupTest, AnEmptyLanguageOrSnapshotFolderIsRepairedInMemoryOnly) {
    ASSERT_TRUE(configFileBuilt());
    const QString desktop = env.homeDir + QStringLiteral("/Desktop");
    // An empty and an all-blank language line both fall back to English.ini, and an empty folder
    // falls back to the Desktop. The overlay's 0 differs from the default 1, which shows that the
    // rest of the file was kept.
    struct Case {
        QByteArray file;
        QString language, folder;
    } cases[] = {
        {"\r\n/tmp\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n", QStringLiteral("English.ini"), QStringLiteral("/tmp")},
        {"   \r\n/tmp\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n", QStringLiteral("English.ini"), QStringLiteral("/tmp")},
        {"Deutsch.ini\r\n\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n", QStringLiteral("Deutsch.ini"), desktop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        writeConfig(c.file);
        restart();
        EXPECT_EQ(languageFile, c.language);
        EXPECT_EQ(snapshotFolder, c.folder);
        EXPECT_EQ(useOverlay, 0);  // read, not the defaults
        // Repaired before the option list is built, and never written back.
        EXPECT_EQ(vlcOptions.value(2), QStringLiteral("snapshot-path=") + c.folder);
        EXPECT_EQ(testsupport::readAll(configPath()), c.file);
    }
}

// Start-up reads the file, fails while building the option list, writes the defaults and builds
// the list again. The second attempt succeeds because the default target 0 does not depend on the
// broken folder. All seven lines in these files differ from the defaults, so a setting left over
// from the first read would show.
TEST_F(StartupTest, AFailureAfterAGoodReadStartsAgainFromTheRewrittenDefaults) {
    ASSERT_TRUE(configFileBuilt());
    const QString desktop = env.homeDir + QStringLiteral("/Desktop");
    // The option list fails when the target folder of its cleaning cannot be listed.
    struct Case {
        const char* name;
        QByteArray file;
        // Run after the config file is written and before the start. The damage of the first case
        // is still there in the second, which uses another target and so another folder.
        std::function<void()> breakFolder;
    } cases[] = {
        {"clipboard target, no TEMP folder", "Deutsch.ini\r\n/tmp\r\n 0 \r\n 1 \r\n 1 \r\n 2 \r\n 1 \r\n",
         [&] { env.process.environment[QStringLiteral("TEMP")] = env.homeDir + QStringLiteral("/missing"); }},
        {"wallpaper target, a file in the folder's place", "Deutsch.ini\r\n/tmp\r\n 0 \r\n 1 \r\n 2 \r\n 2 \r\n 1 \r\n",
         [&] { testsupport::writeAll(env.homeDir + QStringLiteral("/.local/share/Microsoft"), "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig(c.file);
        c.breakFolder();
        restart();
        EXPECT_EQ(testsupport::readAll(configPath()),
                  "English.ini\r\n" + desktop.toUtf8() + "\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
        EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
        EXPECT_EQ(snapshotFolder, desktop);
        EXPECT_EQ(useOverlay, 1);
        EXPECT_EQ(disableScreenSaver, 0);
        EXPECT_EQ(snapshotTarget, 0);
        EXPECT_EQ(wallpaperStyle, 0);
        EXPECT_EQ(autoPlay, 0);
        // The list built again from the defaults, whole.
        EXPECT_EQ(vlcOptions.value(4), QStringLiteral("snapshot-path=") + desktop);
        // The path stands at index 4 here but at 2 in the test before, where the overlay was off.
        // An entry at index 9 shows that the list was built to its end.
        EXPECT_EQ(vlcOptions.value(9), QStringLiteral("snapshot-format=jpg"));
        EXPECT_TRUE(env.modal.boxes.empty());
        EXPECT_EQ(env.process.endCalls, 0);
        EXPECT_TRUE(bar().isVisible());
    }
}

TEST_F(StartupTest, AConfigFileThatCannotBeWrittenEndsWithAMessage) {
    ASSERT_TRUE(configFileBuilt());
    // A folder in the file's place: it can be neither read nor replaced, whoever runs this.
    QFile::remove(configPath());
    // This makes a folder named like the config file with another one inside, so it is not empty
    // and cannot simply be deleted. Permission bits would not do, since they do not stop a root
    // user.
    ASSERT_TRUE(QDir().mkpath(configPath() + QStringLiteral("/keep")));
    MainForm& v = start();
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(env.modal.boxes[0].prompt.contains(QStringLiteral("Config.cfg"))) << env.modal.boxes[0].prompt.toStdString();
    EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical);
    EXPECT_GE(env.process.endCalls, 1);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(StartupTest, ExitRestoresBothSkinWindowsAndEnds) {
    // Every way out but "power": the bar's "ID_FS_exit", the bar closed otherwise, the
    // video window closed by the system, and the exit menu command.
    struct Way {
        const char* name;
        std::function<void()> leave;
        // Leaving by the bar closes it first, with both other forms still loaded. Leaving by the
        // video window or the menu unloads About, then the options, and closes the bar last, when
        // neither is left.
        QStringList unloads;  // what goes, and what is still loaded at that moment
    } ways[] = {
        {"ID_FS_exit", [&] { gui().fire(QStringLiteral("ID_FS_exit")); },
         {"bar closes; loaded: about options", "about goes; loaded: options"}},
        {"bar closed", [&] { bar().close(); }, {"bar closes; loaded: about options", "about goes; loaded: options"}},
        {"video window closed", [&] { video().close(); }, {"about goes; loaded: options", "bar closes; loaded:"}},
        {"exit command", [&] { dialog().exitCommand_Click(); }, {"about goes; loaded: options", "bar closes; loaded:"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        restart();
        QWidget* videoSkin = playerSkin().widget();
        QWidget* barSkin = gui().widget();
        ASSERT_EQ(installedProcedure(videoSkin), reinterpret_cast<intptr_t>(&FlashWndProc2));
        ASSERT_EQ(installedProcedure(barSkin), reinterpret_cast<intptr_t>(&FlashWndProc));
        // Copied while the hooks are in place, so the check at the end does not depend on globals
        // that shut-down may change. A zero would mean no procedure had been saved, hence the two
        // asserts.
        const intptr_t videoOwn = oldWndProc2, barOwn = oldWndProc;
        ASSERT_NE(videoOwn, 0);
        ASSERT_NE(barOwn, 0);

        QStringList seen;
        auto loaded = [] {
            QString s = QStringLiteral("loaded:");
            if (AboutForm::isLoaded()) s += QStringLiteral(" about");
            if (OptionsDialog::isLoaded()) s += QStringLiteral(" options");
            return s;
        };
        // Both watches end with this pass of the loop.
        QObject watching;
        // watching is the context object, so the connection goes with it and a later About box
        // cannot write to a dead list. By the time destroyed fires the form no longer counts as
        // loaded, which is why about is missing from its own entry.
        QObject::connect(&AboutForm::instance(), &QObject::destroyed, &watching,
                         [&] { seen << QStringLiteral("about goes; ") + loaded(); });
        // The filter sees the close event before the bar does, so the entry shows what was loaded
        // before the bar's own clean-up.
        EventWatch barCloses(&bar(), QEvent::Close, [&] { seen << QStringLiteral("bar closes; ") + loaded(); });

        // What the skin windows hold when the process ends.
        std::optional<std::pair<intptr_t, intptr_t>> atEnd;
        env.process.onEnd = [&] {
            // The end may be asked for more than once. The first time is the one recorded, because
            // the procedures have to be back by then.
            if (!atEnd) atEnd = std::make_pair(installedProcedure(videoSkin), installedProcedure(barSkin));
        };
        way.leave();
        // The hook refers to locals of this round, so it must not outlast them.
        env.process.onEnd = nullptr;
        EXPECT_GE(env.process.endCalls, 1);
        EXPECT_FALSE(OptionsDialog::isLoaded());
        EXPECT_FALSE(AboutForm::isLoaded());
        EXPECT_TRUE(bar().isUnloading());
        EXPECT_EQ(seen, way.unloads);
        ASSERT_TRUE(atEnd.has_value());
        EXPECT_EQ(atEnd->first, videoOwn);
        EXPECT_EQ(atEnd->second, barOwn);
    }
}

// Unlike the ways out above, power asks for the end once and leaves the option dialog loaded and
// the bar open.
TEST_F(StartupTest, PowerEndsAtOnceWithoutUnloading) {
    start();
    gui().fire(QStringLiteral("power"));
    EXPECT_EQ(env.process.endCalls, 1);
    EXPECT_TRUE(OptionsDialog::isLoaded());
    EXPECT_FALSE(bar().isUnloading());
}

TEST_F(StartupTest, ClosingTheVideoWindowClosesTheBarAndEnds) {
    MainForm& v = start();
    v.close();
    EXPECT_GE(env.process.endCalls, 1);
    EXPECT_TRUE(bar().isUnloading());
    EXPECT_FALSE(OptionsDialog::isLoaded());
}

}  // namespace lv::test
