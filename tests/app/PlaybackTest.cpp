// The playback commands and the video window's own skin commands.
#include "AppFixture.h"

namespace lv::test {

// Calls the click handlers of the video window directly and compares what reached the stage, which
// records its commands as strings, with the texts shown and the waits made. Each test first puts
// the stage in a state, mostly through film(), then runs a handler. The start-up runs before every
// test and its waits are cleared, so the recorded sleeps belong to the handler under test.
class PlaybackTest : public AppTest {
protected:
    void SetUp() override {
        start();
        env.process.sleeps.clear();
    }
    // Sets the state without going through a command, so nothing is added to the recorded calls.
    // Playing is (true, 0.5), paused is (false, 0.4), and a negative position such as -1 means
    // that nothing is loaded.
    void film(bool playing, float position) {
        stage().playlist = QStringList{QStringLiteral("dvd://D:")};
        stage().playing = playing;
        stage().position = position;
    }
};

TEST_F(PlaybackTest, PlayWithAnEmptyPlaylistOrWhilePlayingDoesNothing) {
    // With the drive list no longer pending, the empty playlist is the only reason left for Play
    // to do nothing.
    driveListPending = false;
    video().playButton_Click();
    film(true, 0.5f);
    video().playButton_Click();
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_EQ(video().timeElapsed->text(), QString());
    EXPECT_TRUE(env.process.sleeps.empty());
}

TEST_F(PlaybackTest, PlayWhilePausedResumesAndNamesTheDisc) {
    env.drives.insertVideoDisc('D', "FILM");
    // Opening the menu builds the drive list from the inserted disc, so that index 0 leads to the
    // label FILM.
    dialog().fileMenu_Click();
    selectedDriveIndex = 0;
    film(false, 0.4f);
    video().EnableControls(true);  // playback was seen
    video().timeElapsed->setText(QStringLiteral("00:01:00/00:20:00"));
    video().playButton_Click();
    EXPECT_EQ(stage().calls, QStringList{QStringLiteral("play")});
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("FILM"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("FILM"));
    // Resuming keeps the elapsed time; LOADING... belongs to a start from nothing.
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("00:01:00/00:20:00"));
    EXPECT_EQ(env.process.sleeps, std::vector<uint32_t>{500});
}

TEST_F(PlaybackTest, PlayBeforeTheDriveMenuWasBuiltOnlyMarksLoading) {
    ASSERT_TRUE(driveListPending);
    film(false, -1.0f);
    video().playButton_Click();
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("LOADING..."));
    EXPECT_TRUE(stage().calls.isEmpty());
}

TEST_F(PlaybackTest, PlayWithOnlyThePlaceholderItemNamesTheProduct) {
    driveListPending = false;
    film(false, 0.1f);
    // Index 3 points past the single placeholder entry and must end in the same name as index 0,
    // without a throw.
    for (int16_t index : {int16_t(0), int16_t(3)}) {
        selectedDriveIndex = index;
        // Set back for each round, as Play does nothing while the stage is playing.
        stage().playing = false;
        EXPECT_NO_THROW(video().playButton_Click());
        EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("Lumivue"));
        EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("Lumivue"));
    }
}

TEST_F(PlaybackTest, StopActsOnlyWhenSomethingIsLoadedAndNothingIsLoading) {
    // The label itself blocks Stop: the film plays at 0.5, yet neither the stage nor the text
    // changes.
    video().timeElapsed->setText(QStringLiteral("LOADING..."));
    film(true, 0.5f);
    video().stopButton_Click();
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("LOADING..."));

    video().timeElapsed->setText(QStringLiteral("00:00:10/00:20:00"));
    // With nothing loaded Stop still clears the time text, but sends no command, makes no wait and
    // leaves stoppedByUser false.
    stage().position = -1.0f;
    stage().playing = false;
    video().stopButton_Click();
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_EQ(video().timeElapsed->text(), QString());
    EXPECT_FALSE(stoppedByUser);
    EXPECT_TRUE(env.process.sleeps.empty());

    film(false, 0.3f);  // paused
    video().stopButton_Click();
    EXPECT_EQ(stage().calls, QStringList{QStringLiteral("stop")});
    EXPECT_EQ(env.process.sleeps, std::vector<uint32_t>{500});
    EXPECT_TRUE(stoppedByUser);
}

TEST_F(PlaybackTest, PauseRewindAndForwardActOnlyWhilePlaying) {
    // The rows are paused, nothing loaded and playing; a loaded film alone is not enough for these
    // three commands.
    struct State {
        bool playing;
        float position;
        bool acts;
    } states[] = {{false, 0.3f, false}, {false, -1.0f, false}, {true, 0.3f, true}};
    for (const State& s : states) {
        stage().calls.clear();
        film(s.playing, s.position);
        video().rewindButton_Click();
        video().ffButton_Click();
        video().pauseButton_Click();
        const QStringList expected =
            s.acts ? QStringList{"shuttle -1", "shuttle 1", "pause"} : QStringList{};
        EXPECT_EQ(stage().calls, expected) << "playing " << s.playing << " position " << s.position;
    }
}

TEST_F(PlaybackTest, MuteFlipsTheCaptionAndTheEngine) {
    video().muteStatus_Click();
    // The caption is V while muted and U while the sound is on.
    EXPECT_EQ(video().muteStatus->text(), QStringLiteral("V"));
    EXPECT_TRUE(stage().muted);
    video().muteStatus_Click();
    EXPECT_EQ(video().muteStatus->text(), QStringLiteral("U"));
    EXPECT_FALSE(stage().muted);
}

TEST_F(PlaybackTest, TheVolumeMovesOnlyWithTheLeftButtonAndEndsAMute) {
    video().muteStatus_Click();
    stage().calls.clear();
    video().volumeSlider->setValue(70);
    // The first argument is the mouse button state: 0 is a move with no button held and is
    // ignored, 1 is the left button.
    video().volumeSlider_MouseMove(0, 0, 0, 0);
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_EQ(video().muteStatus->text(), QStringLiteral("V"));
    video().volumeSlider_MouseMove(1, 0, 0, 0);
    // The order matters: the mute ends first, then the volume of 70 is set.
    EXPECT_EQ(stage().calls, (QStringList{"toggleMute", "setVolume 70"}));
    EXPECT_EQ(video().muteStatus->text(), QStringLiteral("U"));
}

TEST_F(PlaybackTest, FullScreenPressesTheBoundKey) {
    video().FullScreen();
    // The binding is set just before the press and with the same number, so the press matches it.
    EXPECT_EQ(stage().calls, (QStringList{"setVariable key-fullscreen 102", "setVariable key-pressed 102"}));
}

TEST_F(PlaybackTest, TheReleasedKnobSeeksToItsPercentage) {
    // The number is divided by 100 and not limited to the range 0 to 1: "150" gives 1.5 and "-10"
    // gives -0.1. Blanks are dropped first, so " 2 5.5" reads as 25.5 and gives 0.255; text
    // without a number counts as 0.
    struct Case {
        const char* args;
        float position;
    } cases[] = {{"50", 0.5f}, {"abc", 0.0f}, {" 2 5.5", 0.255f}, {"150", 1.5f}, {"-10", -0.1f}};
    for (const Case& c : cases) {
        // Starting from 0.2 shows that the 0.0 expected for "abc" is a real seek and not a
        // leftover.
        film(false, 0.2f);
        playerSkin().fire(QStringLiteral("IDC_FS_KnobReleased"), QString::fromLatin1(c.args));
        EXPECT_FLOAT_EQ(stage().position, c.position) << c.args;
    }
    // Nothing loaded: nothing seeks. A number beyond any position fails quietly.
    stage().calls.clear();
    film(false, -1.0f);
    playerSkin().fire(QStringLiteral("IDC_FS_KnobReleased"), QStringLiteral("50"));
    film(false, 0.2f);
    // 1e300 is a valid double, but even divided by 100 it is far beyond the largest float, about
    // 3.4e38.
    EXPECT_NO_THROW(playerSkin().fire(QStringLiteral("IDC_FS_KnobReleased"), QStringLiteral("1e300")));
    EXPECT_TRUE(stage().calls.isEmpty());
    // Another letter case is another command.
    playerSkin().fire(QStringLiteral("idc_fs_knobreleased"), QStringLiteral("50"));
    playerSkin().fire(QStringLiteral("id_fs_drag"));
    EXPECT_TRUE(stage().calls.isEmpty());
}

TEST_F(PlaybackTest, EnableControlsSwitchesTheEditMenuAndTheTransport) {
    video().EnableControls(true);
    for (QWidget* w : {static_cast<QWidget*>(video().playButton), static_cast<QWidget*>(video().stopButton),
                       static_cast<QWidget*>(video().pauseButton), static_cast<QWidget*>(video().rewindButton),
                       static_cast<QWidget*>(video().ffButton)})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(dialog().editMenu->isEnabled());
    video().EnableControls(false);
    EXPECT_FALSE(video().playButton->isEnabled());
    EXPECT_FALSE(video().ffButton->isEnabled());
    EXPECT_FALSE(dialog().editMenu->isEnabled());
}

}  // namespace lv::test
