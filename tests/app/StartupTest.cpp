// Start-up and shut-down of the program in the fake world.
#include <QFile>
#include <QGuiApplication>
#include <QDir>
#include <QScreen>

#include "AppFixture.h"
#include "app/AboutForm.h"
#include "app/Components.h"
#include "app/splashForm.h"

namespace lv::test {

class StartupTest : public AppTest {};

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
        const QString who = env.skins.empty() ? QStringLiteral("player ") : QStringLiteral("gui ");
        m->onRead = [&reads, who](const QString& n) {
            if (n == QLatin1String("_width") || n == QLatin1String("_height")) reads << who + n;
        };
        env.skins.push_back(m.get());
        return std::unique_ptr<SkinMovie>(std::move(m));
    };
    start();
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
    EXPECT_TRUE(env.process.mutexes.isEmpty());
    EXPECT_FALSE(dvdBarForm::isLoaded());
    EXPECT_FALSE(splashForm::isLoaded());
    EXPECT_FALSE(MainForm::instance().isVisible());
}

TEST_F(StartupTest, AMissingSkinIsNamedAndEndsTheProgram) {
    // The bar's skin cannot be loaded.
    components().makeSkinMovie = [this, n = 0](QWidget* parent) mutable {
        auto m = std::make_unique<fakes::FakeSkinMovie>(parent);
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
    fakes::FakeSkinMovie::sizes.erase(QStringLiteral("Player.swf"));
    start();
    fakes::FakeSkinMovie::sizes = saved;
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(env.modal.boxes[0].prompt.contains(QStringLiteral("Player.swf"))) << env.modal.boxes[0].prompt.toStdString();
    EXPECT_GE(env.process.endCalls, 1);
}

TEST_F(StartupTest, TheCommandLineDriveRootOpensItsDiscOnlyWhenExact) {
    struct Case {
        const char* commandLine;
        bool opens;
    } cases[] = {{"D:\\", true}, {"d:\\", false}, {"D:", false}, {"D:\\ ", false}, {"", false}, {"E:\\", false}};
    for (const Case& c : cases) {
        fakes::FakeEnv::unloadAllForms();
        resetGlobals();
        env.videoControls.clear();
        env.skins.clear();
        env.drives.insertVideoDisc('D', "FILM");
        env.process.commandLine = QString::fromLatin1(c.commandLine);
        start();
        const bool opened = stage().calls.contains(QStringLiteral("addTarget dvd://D: 2 0"));
        EXPECT_EQ(opened, c.opens) << "command line \"" << c.commandLine << "\"";
        EXPECT_TRUE(env.modal.boxes.empty());
    }
}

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
    f.write("Deutsch.ini\r\n/tmp\r\n 0 \r\n");
    f.close();
    start();
    EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
    EXPECT_EQ(useOverlay, 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("English.ini\r\n"));
}

TEST_F(StartupTest, AnEmptyFirstLineMeansEnglishInMemoryOnly) {
    ASSERT_TRUE(configFileBuilt());
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\r\n/tmp\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    f.close();
    start();
    EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
    EXPECT_EQ(useOverlay, 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\r\n"));
}

TEST_F(StartupTest, AConfigFileThatCannotBeWrittenEndsWithAMessage) {
    ASSERT_TRUE(configFileBuilt());
    // A folder in the file's place: it can be neither read nor replaced, whoever runs this.
    QFile::remove(configPath());
    ASSERT_TRUE(QDir().mkpath(configPath() + QStringLiteral("/keep")));
    MainForm& v = start();
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(env.modal.boxes[0].prompt.contains(QStringLiteral("Config.cfg"))) << env.modal.boxes[0].prompt.toStdString();
    EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical);
    EXPECT_GE(env.process.endCalls, 1);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(StartupTest, ExitRestoresBothSkinWindowsAndEnds) {
    start();
    gui().fire(QStringLiteral("ID_FS_exit"));
    EXPECT_GE(env.process.endCalls, 1);
    EXPECT_FALSE(OptionsDialog::isLoaded());
    EXPECT_FALSE(AboutForm::isLoaded());
    EXPECT_TRUE(bar().isUnloading());
}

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
