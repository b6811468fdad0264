// The video control on real libvlc, playing the generated 20-second PAL disc image.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <map>

#include "fakes/FakePlatform.h"
#include "fakes/TestSupport.h"
#include "engine/LibVlcVideoControl.h"
#include "engine/VideoStage.h"
#include "platform/Drives.h"
#include "platform/Failure.h"

namespace lv {
namespace {

// LUMIVUE_FIXTURE_DIR must be a string literal macro, because it is joined to the file name at
// compile time.
const QString kFilm = QStringLiteral(LUMIVUE_FIXTURE_DIR "/FILM.iso");

// Every engine test plays silently, on a developer's desktop too (the disc carries a
// tone); which output the control picks by itself is tested on its own.
const bool kSilent = [] {
    // This runs as a static initializer, so the variable is in place before a test builds a
    // control. A value that is already set and not empty is kept.
    if (qEnvironmentVariableIsEmpty("LUMIVUE_AOUT")) qputenv("LUMIVUE_AOUT", "adummy");
    return true;
}();

using lv::testsupport::waitFor;

// The list holds contradicting pairs on purpose, and the later entry wins: no-overlay beats
// overlay, and folder4 beats folder2. Swapping entries changes what the snapshot test proves.
QStringList playerOptions(const QString& folder2, const QString& folder4) {
    return {QStringLiteral("overlay"),
            QStringLiteral("no-overlay"),
            QStringLiteral("snapshot-path=") + folder2,
            QStringLiteral("no-disable-screensaver"),
            QStringLiteral("snapshot-path=") + folder4,
            QStringLiteral("no-osd"),
            QStringLiteral("no-snapshot-preview"),
            QStringLiteral("snapshot-sequential"),
            QStringLiteral("snapshot-prefix=IMG_"),
            QStringLiteral("snapshot-format=jpg")};
}

// Gives each test a fresh control whose drive D is the film image. Nothing plays until a test
// calls startFilm, or addFilm and then play.
class PlayingDisc : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing image is reported once
    // instead of as a series of timeouts.
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kFilm)) << "fixture missing: " << kFilm.toStdString();
        drives.drives['D'].device = kFilm.toStdString();
        window.resize(800, 450);
        control = std::make_unique<LibVlcVideoControl>(drives, &window);
        // The full-screen test expects exactly this geometry back after leaving full screen, so
        // change both together.
        control->widget()->setGeometry(0, 0, 800, 450);
    }
    // The control goes first, while the window and the drives it was built with still exist.
    void TearDown() override { control.reset(); }

    // Clearing first keeps the playlist at one item however often this is called, and new options
    // replace those of the earlier item.
    void addFilm(const QStringList& options = {}) {
        control->playlistClear();
        control->addTarget(QStringLiteral("dvd://D:"), options, 2, 0);
    }
    // Started, and a picture on show.
    void startFilm(const QStringList& options = {}) {
        addFilm(options);
        control->play();
        ASSERT_TRUE(waitFor([&] { return control->Playing(); })) << "never played";
        // Times are in whole seconds, so this returns about a second into the film. Tests may then
        // rely on a position above zero.
        ASSERT_TRUE(waitFor([&] { return control->Time() >= 1; })) << "time never advanced";
    }

    fakes::FakeDrives drives;
    QWidget window;
    std::unique_ptr<LibVlcVideoControl> control;
};

TEST_F(PlayingDisc, StoredSettingsAndAnAddedDiscThatDoesNotStart) {
    EXPECT_EQ(control->Volume(), 50);
    EXPECT_EQ(control->PlaylistCount(), 0);
    // A negative position means that no film is open; a paused film keeps a position of zero or
    // more.
    EXPECT_LT(control->Position(), 0.f);
    control->play();  // nothing in the playlist: nothing happens
    EXPECT_FALSE(control->Playing());

    addFilm();
    EXPECT_EQ(control->PlaylistCount(), 1);
    addFilm();  // the player clears first: still one item
    EXPECT_EQ(control->PlaylistCount(), 1);
    QElapsedTimer t;
    t.start();
    // The wait is meant to run out: the full 300 ms must pass without playback starting.
    EXPECT_FALSE(waitFor([&] { return control->Playing(); }, 300));
    EXPECT_LT(control->Position(), 0.f);
    control->playlistClear();
    EXPECT_EQ(control->PlaylistCount(), 0);
}

TEST_F(PlayingDisc, PlayPauseResumeStop) {
    startFilm();
    EXPECT_NEAR(control->Length(), 20, 1);
    const float playingAt = control->Position();
    EXPECT_GT(playingAt, 0.f);
    EXPECT_LE(playingAt, 1.f);

    control->pause();
    EXPECT_FALSE(control->Playing());  // at once, though libvlc pauses a moment later
    EXPECT_GE(control->Position(), 0.f);
    // Watches for 300 ms that a late report from libvlc does not turn the state back to playing.
    ASSERT_FALSE(waitFor([&] { return control->Playing(); }, 300));
    const int32_t pausedAt = control->Time();

    control->play();  // resumes where it was
    ASSERT_TRUE(waitFor([&] { return control->Playing(); }));
    ASSERT_TRUE(waitFor([&] { return control->Time() > pausedAt; }));
    // The upper bound tells a resume from a jump ahead: paused at 2, a time of 3 to 6 passes.
    EXPECT_LT(control->Time(), pausedAt + 5);

    // Here play arrives while the pause may still be under way. If the pause won, the time would
    // stand still and the wait below would fail.
    control->pause();  // and straight back, before libvlc has paused
    control->play();
    const int32_t resumedAt = control->Time();
    // It ends up playing, not paused: the time goes on.
    ASSERT_TRUE(waitFor([&] { return control->Playing() && control->Time() >= resumedAt + 1; }));

    control->stop();
    EXPECT_FALSE(control->Playing());
    // Unlike pause, stop gives up the position but keeps the playlist item, so the next play needs
    // no new addTarget.
    EXPECT_LT(control->Position(), 0.f);
    EXPECT_EQ(control->PlaylistCount(), 1);

    control->play();  // from the start again
    ASSERT_TRUE(waitFor([&] { return control->Playing(); }));
    EXPECT_LT(control->Time(), 5);
}

TEST_F(PlayingDisc, SeeksByPositionAndShuttles) {
    startFilm();
    // Half of 20 s is 10 s. The checks accept 9 to 13 because a seek may land a little early and
    // the film runs on while the test polls.
    control->setPosition(0.5f);
    ASSERT_TRUE(waitFor([&] { return control->Time() >= 9; })) << control->Time();
    EXPECT_LE(control->Time(), 13);
    EXPECT_NEAR(control->Position(), 0.5f, 0.15f);

    const int32_t before = control->Time();
    control->shuttle(4);
    ASSERT_TRUE(waitFor([&] { return control->Time() >= before + 3; }));
    const int32_t after = control->Time();
    // Playback alone moves the time forward, so a lower time proves the backward jump: from 14, a
    // shuttle of -3 lands near 11, and 13 or less passes.
    control->shuttle(-3);
    ASSERT_TRUE(waitFor([&] { return control->Time() <= after - 1; }));
}

TEST_F(PlayingDisc, PlaysAgainAfterTheEnd) {
    startFilm();
    // 0.97 of 20 s is 19.4 s, which leaves about 0.6 s to play before the end.
    control->setPosition(0.97f);
    ASSERT_TRUE(waitFor([&] { return !control->Playing(); }, 8000));
    control->play();
    ASSERT_TRUE(waitFor([&] { return control->Playing(); }));
    ASSERT_TRUE(waitFor([&] { return control->Time() < 5; }));
}

TEST_F(PlayingDisc, VolumeAndMuteHoldBeforeAndDuringPlayback) {
    control->setVolume(30);
    control->toggleMute();
    EXPECT_EQ(control->Volume(), 30);
    EXPECT_TRUE(control->muted());
    startFilm();  // sound starts with what was set
    EXPECT_EQ(control->Volume(), 30);
    EXPECT_TRUE(control->muted());
    control->toggleMute();
    EXPECT_FALSE(control->muted());
    control->setVolume(120);
    // Volumes are clamped to 0 to 100 rather than refused: 120 becomes 100 and -4 becomes 0.
    EXPECT_EQ(control->Volume(), 100);
    control->setVolume(-4);
    EXPECT_EQ(control->Volume(), 0);
    EXPECT_TRUE(control->Playing());
}

TEST_F(PlayingDisc, SnapshotsGoToTheLaterFolderAsNumberedJpegs) {
    QTemporaryDir earlier, later;
    ASSERT_TRUE(earlier.isValid() && later.isValid());
    // Before any picture: nothing is written, nothing fails.
    addFilm(playerOptions(earlier.path(), later.path()));
    // Keys work in two steps: the first call binds a code to the action, and setting key-pressed
    // to that code carries it out.
    control->setVariable(QStringLiteral("key-snapshot"), 83);
    control->setVariable(QStringLiteral("key-pressed"), 83);

    startFilm(playerOptions(earlier.path(), later.path()));
    ASSERT_TRUE(waitFor([&] { return control->Time() >= 2; }));
    for (int i = 0; i < 2; ++i) {
        control->setVariable(QStringLiteral("key-snapshot"), 83);
        control->setVariable(QStringLiteral("key-pressed"), 83);
    }
    control->setVariable(QStringLiteral("key-pressed"), 84);  // unbound: nothing
    EXPECT_TRUE(QDir(earlier.path()).entryList(QDir::Files).isEmpty());
    // The files are listed without waiting, so a snapshot must be on disk when setVariable
    // returns. Numbering from 00001 also shows that the press before playback used up no number.
    const QStringList files = QDir(later.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{QStringLiteral("IMG_00001.jpg"), QStringLiteral("IMG_00002.jpg")}));
    for (const QString& f : files) {
        QImageReader reader(QDir(later.path()).filePath(f));
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage img = reader.read();
        // Snapshots have the decoded size, not the 4:3 shape shown on the stage.
        EXPECT_EQ(img.size(), QSize(720, 576)) << f.toStdString();
        // The test pattern, not a black or empty frame: many different colours.
        QSet<QRgb> colours;
        // Every 16th pixel each way gives 45 x 36 = 1620 samples. The mask drops the low four bits
        // of each channel, so slight JPEG noise adds few extra colours.
        for (int y = 0; y < img.height(); y += 16)
            for (int x = 0; x < img.width(); x += 16) colours.insert(img.pixel(x, y) & 0xf0f0f0);
        EXPECT_GT(colours.size(), 20) << f.toStdString();
    }
    // Copies the first snapshot out before the temporary folder is deleted. QFile::copy does not
    // overwrite, so an existing target stays as it is.
    if (qEnvironmentVariableIsSet("LUMIVUE_KEEP_SNAPSHOT"))
        QFile::copy(QDir(later.path()).filePath(files.first()),
                    qEnvironmentVariable("LUMIVUE_KEEP_SNAPSHOT"));
}

TEST_F(PlayingDisc, PictureShowsAtFourToThree) {
    startFilm();
    auto* stage = qobject_cast<VideoStage*>(control->widget());
    ASSERT_NE(stage, nullptr);
    // 720x576 with 16:15 pixels is 4:3: in 800x450 that is 600x450, centred.
    ASSERT_TRUE(waitFor([&] { return stage->pictureRect(QSize(800, 450)).width() == 600; }))
        << stage->pictureRect(QSize(800, 450)).width();
    EXPECT_EQ(stage->pictureRect(QSize(800, 450)), QRect(100, 0, 600, 450));
}

TEST_F(PlayingDisc, NavigationOnADiscWithoutMenusAndFullScreen) {
    startFilm();
    const std::pair<const char*, int> keys[] = {{"key-nav-up", 117},   {"key-nav-down", 100},
                                                {"key-nav-right", 114}, {"key-nav-left", 108},
                                                {"key-nav-activate", 97}};
    for (const auto& [name, code] : keys) {
        control->setVariable(QString::fromLatin1(name), code);
        control->setVariable(QStringLiteral("key-pressed"), code);
    }
    // Lets queued events run, so that a delayed effect of the keys would show in the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(control->Playing());

    QWidget* stage = control->widget();
    control->setVariable(QStringLiteral("key-fullscreen"), 102);
    control->setVariable(QStringLiteral("key-pressed"), 102);
    // Full screen takes the stage out of its parent and makes it a window of its own.
    EXPECT_TRUE(stage->isWindow());
    EXPECT_TRUE(stage->windowState() & Qt::WindowFullScreen);
    // The binding persists, so pressing the same code again toggles back without setting
    // key-fullscreen anew.
    control->setVariable(QStringLiteral("key-pressed"), 102);
    EXPECT_FALSE(stage->isWindow());
    EXPECT_EQ(stage->parentWidget(), &window);
    EXPECT_EQ(stage->geometry(), QRect(0, 0, 800, 450));
}

TEST_F(PlayingDisc, UnknownEngineVariableFails) {
    EXPECT_THROW(control->setVariable(QStringLiteral("volume"), 3), RuntimeFailure);
}

TEST(LibVlcVideoControlAddresses, NoDriveOrNoMediumFails) {
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("empty.iso")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Each drive fails differently: a missing file, an empty device name, a file of zero bytes and
    // a device that does not exist. Z is not registered at all.
    fakes::FakeDrives drives;
    drives.drives['D'].device = dir.filePath(QStringLiteral("missing.iso")).toStdString();
    drives.drives['E'].device = "";
    drives.drives['F'].device = empty.fileName().toStdString();
    drives.drives['G'].device = "/dev/null-no-such-device";
    LibVlcVideoControl control(drives, nullptr);
    const char* addresses[] = {"dvd://D:", "dvd://E:", "dvd://F:", "dvd://G:",
                               "dvd://Z:", "dvd://", "file:///etc/passwd", ""};
    for (const char* a : addresses) {
        SCOPED_TRACE(a);
        EXPECT_THROW(control.addTarget(QString::fromLatin1(a), {}, 2, 0), RuntimeFailure);
    }
    // A refused address must leave no item behind.
    EXPECT_EQ(control.PlaylistCount(), 0);
}

TEST(LibVlcVideoControlAddresses, DiscGoneBeforePlayFailsAtPlay) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("film.iso"));
    // The link can be removed to play the part of an ejected disc, while the shared image stays
    // for other tests.
    ASSERT_TRUE(QFile::link(kFilm, link));
    fakes::FakeDrives drives;
    drives.drives['D'].device = link.toStdString();
    LibVlcVideoControl control(drives, nullptr);
    control.addTarget(QStringLiteral("dvd://d:\\"), {}, 2, 0);  // case and backslash as typed
    ASSERT_TRUE(QFile::remove(link));
    // Having passed addTarget is not enough: play looks for the disc again and throws.
    EXPECT_THROW(control.play(), RuntimeFailure);
    EXPECT_FALSE(control.Playing());
}

}  // namespace
}  // namespace lv
