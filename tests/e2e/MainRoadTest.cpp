// The whole program in one process with every real part: the Linux platform, libvlc and
// the QML skins. The disc image FILM.iso is drive D:, the ISO 9660-only CDFS.iso drive E:,
// the 3-second SHORT.iso drive F:, the menu disc MENU.iso drive G:.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "fakes/TestSupport.h"
#include "app/Components.h"
#include "app/Config.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/dvdBarForm.h"
#include "engine/VideoControl.h"
#include "fakes/FakeEnv.h"
#include "platform/LinuxServices.h"
#include "platform/Services.h"
#include "skin/SkinMovie.h"

namespace lv::test {

namespace {

using lv::testsupport::waitFor;

// The real process service, but the application folder is a temporary copy, the command
// line is the test's, and ending the process is only noted.
class TestProcess : public IProcess {
public:
    // Takes over the real service and passes on what the test doesn't replace. appPath and
    // commandLine start empty and have to be filled in before the program reads them.
    explicit TestProcess(std::unique_ptr<IProcess> real) : real_(std::move(real)) {}
    QString appPath;
    QString commandLine;
    int endCalls = 0;
    // Always the first instance, so another running copy can't change the course of a test.
    bool PrevInstance() override { return false; }
    intptr_t CreateMutexA(const QString& name) override { return real_->CreateMutexA(name); }
    void Sleep(uint32_t ms) override { real_->Sleep(ms); }
    QString CommandLine() override { return commandLine; }
    void End() override { ++endCalls; }
    QString Environ(const QString& name) override { return real_->Environ(name); }
    QString AppPath() override { return appPath; }
    QString AppTitle() override { return real_->AppTitle(); }
    int VersionMajor() override { return real_->VersionMajor(); }
    int VersionMinor() override { return real_->VersionMinor(); }
    int VersionRevision() override { return real_->VersionRevision(); }

private:
    std::unique_ptr<IProcess> real_;
};

// The real skin player, with every variable written noted on the way through.
class RecordingSkin : public SkinMovie {
public:
    // The forms register their command handlers with this wrapper, not with the real player.
    // Without this forwarding, a command raised in the QML would stop at real_ and never reach
    // them.
    explicit RecordingSkin(std::unique_ptr<SkinMovie> real) : real_(std::move(real)) {
        real_->onFSCommand([this](const QString& c, const QString& a) { raiseFSCommand(c, a); });
    }
    // Kept in order as "name=value", so a test can also see values that were soon overwritten,
    // which GetVariable can't show.
    QStringList writes;
    QWidget* widget() override { return real_->widget(); }
    void setSetting(const QString& n, const QString& v) override { real_->setSetting(n, v); }
    QString setting(const QString& n) const override { return real_->setting(n); }
    void setMovie(const QString& path) override { real_->setMovie(path); }
    QString Movie() const override { return real_->Movie(); }
    void SetVariable(const QString& n, const QString& v) override {
        writes << n + QLatin1Char('=') + v;
        real_->SetVariable(n, v);
    }
    QString GetVariable(const QString& n) override { return real_->GetVariable(n); }
    // The "=" in the prefix keeps a longer name with the same beginning out. For
    // "_level0.dvdName.text=FILM" the name has 20 characters, so the value is taken from position
    // 21 and is "FILM". An "=" inside a value is kept.
    QStringList writesOf(const QString& name) const {
        QStringList w;
        for (const QString& s : writes)
            if (s.startsWith(name + QLatin1Char('='))) w << s.mid(name.size() + 1);
        return w;
    }

private:
    std::unique_ptr<SkinMovie> real_;
};

// Copies a folder with its subfolders, calling itself for each folder found. Leaving out "." and
// ".." is what lets the recursion end. QFile::copy doesn't overwrite, so the target is expected to
// be new.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            copyTree(fi.filePath(), target);
        else
            QFile::copy(fi.filePath(), target);
    }
}

}  // namespace

// Builds the real platform around a temporary folder, then swaps in the wrapped process service
// and skins before a form exists. A test sets the command line first and then asks for
// MainForm::instance(), which starts the program. From there on, the tests wait for states,
// because playback and skin commands go on in the event loop.
class MainRoadTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the registry file of the platform lies in it.
    QTemporaryDir dir;
    std::unique_ptr<LinuxServices> platform;
    std::unique_ptr<TestProcess> process;
    QStringList boxes;  // every message box shown, answered at once
    QTimer answerer;

    void SetUp() override {
        // Forms and globals outlive a single test in this process, so what an earlier one left is
        // cleared before anything is built.
        fakes::FakeEnv::unloadAllForms();
        resetGlobals();
        const QString fixtures = QStringLiteral(LUMIVUE_FIXTURE_DIR);
        ASSERT_TRUE(QFile::exists(fixtures + QStringLiteral("/FILM.iso"))) << "the build makes the disc images";
        // Both variables are set before LinuxServices is constructed, so drives and settings come
        // from the test from the start.
        qputenv("LUMIVUE_DRIVES",
                QStringLiteral("D=%1/FILM.iso;E=%1/CDFS.iso;F=%1/SHORT.iso;G=%1/MENU.iso").arg(fixtures).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());

        // Static, so that the argument strings stay valid after SetUp returns. The list ends with
        // a null pointer, as argv does.
        static char arg0[] = "lumivue_e2e_tests";
        static char* argv[] = {arg0, nullptr};
        platform = std::make_unique<LinuxServices>(1, argv, dir.filePath(QStringLiteral("config/registry.hive")));
        // The real process service moves into the wrapper, which leaves platform->process empty.
        process = std::make_unique<TestProcess>(std::move(platform->process));
        process->appPath = dir.filePath(QStringLiteral("Lumivue"));
        // The program writes Config.cfg into its application folder. Working on a copy keeps the
        // source tree unchanged and gives every test a first start.
        copyTree(QStringLiteral(LUMIVUE_APP_DIR "/Resources"), process->appPath + QStringLiteral("/Resources"));
        copyTree(QStringLiteral(LUMIVUE_APP_DIR "/Lang"), process->appPath + QStringLiteral("/Lang"));

        Services s = platform->services();
        // The wrapper has to be entered here, before the services are installed, since the
        // platform gave its own process service away above.
        s.process = process.get();
        installServices(s);
        // A plain pointer into platform, held by the factory below. TearDown replaces the
        // factories before platform is destroyed.
        IDrives* d = platform->drives.get();
        components().makeVideoControl = [d](QWidget* parent) { return makeLibVlcVideoControl(*d, parent); };
        // Both skins are made here, so both can be cast to RecordingSkin in the tests.
        components().makeSkinMovie = [](QWidget* parent) -> std::unique_ptr<SkinMovie> {
            return std::make_unique<RecordingSkin>(makeQmlSkinMovie(parent));
        };

        // Answers every message box as soon as it is up, noting its text.
        answerer.setInterval(50);
        // A message box blocks its caller in an event loop of its own, in which this timer still
        // fires. Closing the box with done() lets the caller go on; otherwise the test would hang
        // there.
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            // The cast gives null when no modal window is up or when it isn't a message box, and
            // such windows are left alone.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        answerer.start();
    }

    void TearDown() override {
        answerer.stop();
        // Playback ends before the form that owns the stage goes. isLoaded() is asked first, so
        // that a test that never got as far as the window doesn't start the program here.
        if (MainForm::isLoaded() && MainForm::instance().stage) dropFailures([] { MainForm::instance().stage->stop(); });
        // The forms go while the services are still installed. Only then are the factories and
        // services emptied, which hold plain pointers to process and the drives.
        fakes::FakeEnv::unloadAllForms();
        components() = Components{};
        installServices(Services{});
        resetGlobals();
        qunsetenv("LUMIVUE_DRIVES");
    }

    // Every time text written, elapsed "/" total, shows no more elapsed than total.
    static void expectNoTimePastTheLength(const QStringList& texts) {
        // Groups 1 to 3 are the elapsed time, 4 to 6 the total. "00:00:04/00:00:03" gives 4 and 3
        // and fails; equal times pass.
        const QRegularExpression text(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)/(\\d\\d):(\\d\\d):(\\d\\d)$"));
        for (const QString& t : texts) {
            // An empty text is what the stopped state writes, so it isn't a malformed time.
            if (t.isEmpty()) continue;
            const QRegularExpressionMatch m = text.match(t);
            ASSERT_TRUE(m.hasMatch()) << t.toStdString();
            // Takes the number of the hours group and reads the two after it: "00:01:05" gives 0 +
            // 60 + 5 = 65.
            auto seconds = [&](int at) {
                return m.captured(at).toInt() * 3600 + m.captured(at + 1).toInt() * 60 + m.captured(at + 2).toInt();
            };
            EXPECT_LE(seconds(1), seconds(4)) << t.toStdString();
        }
    }

    // Calls the function on the QML root that the skin itself uses, so the command travels the
    // whole way: QML, real player, RecordingSkin, form. It may be handled only later, so callers
    // wait for its effect.
    static void fire(SkinMovie& skin, const QString& command) {
        auto* view = qobject_cast<QQuickWidget*>(skin.widget());
        ASSERT_TRUE(view && view->rootObject());
        QMetaObject::invokeMethod(view->rootObject(), "fsCommand", Q_ARG(QString, command), Q_ARG(QString, QString()));
    }
};

TEST_F(MainRoadTest, StartsWithDefaultsPlaysTheCommandLineDiscAndTakesCommands) {
    // Must be set before the first instance() call, which reads it while starting.
    process->commandLine = QStringLiteral("D:\\");
    ASSERT_FALSE(QFile::exists(process->appPath + QStringLiteral("/Config.cfg")));
    MainForm& video = MainForm::instance();
    dvdBarForm& bar = dvdBarForm::instance();
    VideoControl& stage = *video.stage;
    SkinMovie& gui = *bar.gui;
    SkinMovie& player = *video.player;

    // The first start writes the defaults.
    QFile config(process->appPath + QStringLiteral("/Config.cfg"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().startsWith("English.ini\r\n"));
    EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
    EXPECT_EQ(process->endCalls, 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();

    // The disc of the command line plays, and the monitor mirrors it into both skins.
    EXPECT_EQ(OptionsDialog::instance().dvdsList[0]->text(), QStringLiteral("FILM (D:)"));
    // A cast to a reference throws if the skin isn't the recording one, so a wrong factory can't
    // go unnoticed.
    auto& guiLog = dynamic_cast<RecordingSkin&>(gui);
    auto& playerLog = dynamic_cast<RecordingSkin&>(player);
    // No wait comes before these two checks: the writes must be there once the forms are up. The
    // name first appears with its drive letter, then as the bare disc name.
    EXPECT_EQ(guiLog.writesOf(QStringLiteral("_level0.dvdName.text")), (QStringList{"FILM (D:)", "FILM"}));
    EXPECT_EQ(playerLog.writesOf(QStringLiteral("_root.filename")), (QStringList{"Lumivue", "FILM", "FILM"}));
    ASSERT_TRUE(waitFor([&] { return stage.Playing(); }));
    // Allows any elapsed time under a minute, but the total must be 10 to 29 seconds, so a total
    // of zero from before the length is known doesn't match.
    const QRegularExpression timeText(QStringLiteral("^00:00:\\d\\d/00:00:[12]\\d$"));
    ASSERT_TRUE(waitFor([&] { return timeText.match(gui.GetVariable(QStringLiteral("_level0.timeElapsed1.text"))).hasMatch(); }))
        << gui.GetVariable(QStringLiteral("_level0.timeElapsed1.text")).toStdString();
    ASSERT_TRUE(waitFor([&] { return !player.GetVariable(QStringLiteral("_root.KnobPosition")).isEmpty(); }));
    EXPECT_EQ(player.GetVariable(QStringLiteral("_root.filename")), QStringLiteral("FILM"));
    EXPECT_EQ(gui.GetVariable(QStringLiteral("_level0.dvdName.text")), QStringLiteral("FILM"));
    EXPECT_TRUE(video.logoHide->isHidden());

    fire(gui, QStringLiteral("pause"));
    // A paused film keeps its position, while a stopped one reports a negative one. Checking only
    // Playing() would let a stop pass for a pause.
    ASSERT_TRUE(waitFor([&] { return !stage.Playing() && stage.Position() >= 0; }));
    fire(gui, QStringLiteral("play"));
    ASSERT_TRUE(waitFor([&] { return stage.Playing(); }));

    // The skin's commands arrive through the event loop.
    fire(gui, QStringLiteral("vol+"));
    ASSERT_TRUE(waitFor([&] { return video.volumeSlider->value() == 51; }));
    // Only the slider was waited for. The engine's volume and the skin's text must have changed in
    // the same step.
    EXPECT_EQ(stage.Volume(), 51);
    EXPECT_EQ(gui.GetVariable(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Volume 51"));
    fire(gui, QStringLiteral("mute"));
    ASSERT_TRUE(waitFor([&] { return video.muteStatus->text() == QStringLiteral("V"); }));
    fire(gui, QStringLiteral("navup"));
    // A condition that is never true makes this a plain pause of 200 ms with events running. It
    // gives the navigation command time to arrive before the check that the film still plays.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(stage.Playing());

    fire(gui, QStringLiteral("stop"));
    // Three waits, since the parts follow one another: the flag is set, the engine stops, and the
    // monitor then writes the text.
    ASSERT_TRUE(waitFor([&] { return stoppedByUser; }));
    ASSERT_TRUE(waitFor([&] { return stage.Position() < 0 && !stage.Playing(); }));
    ASSERT_TRUE(waitFor([&] { return gui.GetVariable(QStringLiteral("_level0.dvdName.text")) == QStringLiteral("The dvd is stopped"); }));
    // The user's stop keeps the disc watch from opening the disc again.
    waitFor([] { return false; }, 400);
    // After 400 ms the watch must still be off; had it run, the disc would be playing again.
    EXPECT_FALSE(video.tmrCheckCD->isActive());
    EXPECT_FALSE(stage.Playing());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// PlayDVD is called directly and its result checked without waiting: the message box is modal, so
// the call returns only after answerer has noted and closed it. The drive stays recorded as "E:"
// although nothing plays.
TEST_F(MainRoadTest, AnIso9660OnlyDiscGivesTheInvalidDiscMessage) {
    MainForm& video = MainForm::instance();
    ASSERT_EQ(process->endCalls, 0);
    video.PlayDVD(QStringLiteral("E:\\"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Please insert a valid Video DVD.")});
    EXPECT_EQ(currentDrive, QStringLiteral("E:"));
    EXPECT_EQ(dvdBarForm::instance().gui->GetVariable(QStringLiteral("_level0.dvdName.text")),
              QStringLiteral("<No DVD Drive is selected>"));
    EXPECT_FALSE(video.stage->Playing());
}

TEST_F(MainRoadTest, AFilmThatEndsShowsTheStoppedTextsAndTheCoverThenTheDiscWatchPlaysItAgain) {
    process->commandLine = QStringLiteral("F:\\");
    MainForm& video = MainForm::instance();
    VideoControl& stage = *video.stage;
    auto& gui = dynamic_cast<RecordingSkin&>(*dvdBarForm::instance().gui);
    auto& player = dynamic_cast<RecordingSkin&>(*video.player);
    const QString name = QStringLiteral("_level0.dvdName.text");
    const QString time = QStringLiteral("_level0.timeElapsed1.text");
    // The hidden cover is waited for as well, since the engine can be playing before the monitor
    // has updated the window.
    ASSERT_TRUE(waitFor([&] { return stage.Playing() && video.logoHide->isHidden(); }));
    ASSERT_TRUE(waitFor([&] { return gui.GetVariable(name) == QStringLiteral("SHORT"); }));

    // Played to its end: the first idle tick writes the stopped texts and shows the cover.
    ASSERT_TRUE(waitFor([&] { return gui.GetVariable(name) == QStringLiteral("The dvd is stopped"); }, 20000))
        << gui.GetVariable(name).toStdString() << " " << gui.GetVariable(time).toStdString();
    EXPECT_EQ(gui.GetVariable(time), QString());
    EXPECT_EQ(video.timeElapsed->text(), QString());
    EXPECT_EQ(player.GetVariable(QStringLiteral("_root.filename")), QStringLiteral("Lumivue"));
    EXPECT_FALSE(video.logoHide->isHidden());
    EXPECT_FALSE(video.playButton->isEnabled());
    // The difference from a stop by command: with this flag false the disc watch may open the disc
    // again.
    EXPECT_FALSE(stoppedByUser);
    // Marks the end of the first showing in the log. The start wrote the same name text, so a
    // search of the whole log would prove nothing about the second.
    const qsizetype endedAt = gui.writes.size();

    // The disc is still in its drive: the watch opens it again, and it plays from the start.
    ASSERT_TRUE(waitFor([&] { return stage.Playing() && video.logoHide->isHidden(); }, 20000));
    ASSERT_TRUE(waitFor([&] { return gui.GetVariable(name) == QStringLiteral("SHORT"); }));
    EXPECT_TRUE(gui.writes.mid(endedAt).contains(name + QStringLiteral("=SHORT (F:)")));
    // The watch has done its work once the disc plays and must not stay on.
    EXPECT_FALSE(video.tmrCheckCD->isActive());

    // Covers both showings, with the moments around the end and the restart, where elapsed and
    // total could come from different states.
    expectNoTimePastTheLength(gui.writesOf(time));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainRoadTest, AMenuDiscPlaysItsMenuAndATitleAndNeverLooksStopped) {
    process->commandLine = QStringLiteral("G:\\");
    MainForm& video = MainForm::instance();
    auto& gui = dynamic_cast<RecordingSkin&>(*dvdBarForm::instance().gui);
    const QString time = QStringLiteral("_level0.timeElapsed1.text");
    // The menu lasts a second before its still picture, the titles three.
    auto showing = [&](const char* total) {
        // The total tells what is playing: "/00:00:01" is the menu and "/00:00:03" a title. The
        // slash ties the match to the total, not to the elapsed part.
        return gui.GetVariable(time).endsWith(QLatin1Char('/') + QLatin1String(total));
    };
    ASSERT_TRUE(waitFor([&] { return showing("00:00:01"); })) << gui.GetVariable(time).toStdString();
    EXPECT_EQ(gui.GetVariable(QStringLiteral("_level0.dvdName.text")), QStringLiteral("MENU"));
    EXPECT_TRUE(video.logoHide->isHidden());

    // The order matters: the first command moves the menu's selection, the second activates it.
    fire(gui, QStringLiteral("navdown"));
    fire(gui, QStringLiteral("enter"));
    ASSERT_TRUE(waitFor([&] { return showing("00:00:03"); }, 10000)) << gui.GetVariable(time).toStdString();
    // The title's end returns to the menu, which goes on playing.
    ASSERT_TRUE(waitFor([&] { return showing("00:00:01"); }, 20000)) << gui.GetVariable(time).toStdString();
    // Half a second more, to show that the menu stays and wasn't just caught in passing.
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(showing("00:00:01")) << gui.GetVariable(time).toStdString();

    // Through all of it the monitor saw playback: no stopped texts, no cover, no disc watch.
    EXPECT_FALSE(gui.writesOf(QStringLiteral("_level0.dvdName.text")).contains(QStringLiteral("The dvd is stopped")));
    // The cover and the controls are read only now, at the end; the log of name texts is what
    // covers the time in between.
    EXPECT_TRUE(video.logoHide->isHidden());
    EXPECT_TRUE(video.playButton->isEnabled());
    EXPECT_FALSE(video.tmrCheckCD->isActive());
    expectNoTimePastTheLength(gui.writesOf(time));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

}  // namespace lv::test
