// The control bar: its command words, the volume step, the navigation keys, minimizing.
#include <QGuiApplication>
#include <QScreen>

#include "AppFixture.h"

namespace lv::test {

class BarTest : public AppTest {
protected:
    void SetUp() override {
        start();
        env.process.sleeps.clear();
    }
    void playing() {
        stage().playlist = QStringList{QStringLiteral("dvd://D:")};
        stage().playing = true;
        stage().position = 0.5f;
    }
};

TEST_F(BarTest, OnlyTheExactWordsAct) {
    playing();
    for (const char* word : {"Play", "PLAY", " pause", "pause ", "Pause", "ID_FS_about", "FF", "navUp", "", "exit"})
        gui().fire(QString::fromLatin1(word));
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_TRUE(env.modal.popups.empty());
    EXPECT_EQ(env.process.endCalls, 0);
    gui().fire(QStringLiteral("pause"), QStringLiteral("an argument"));
    EXPECT_EQ(stage().calls, QStringList{QStringLiteral("pause")});
}

TEST_F(BarTest, TheTransportWordsReachTheirCommands) {
    struct Case {
        const char* word;
        QStringList calls;
    } cases[] = {
        {"rewind", {"shuttle -1"}},
        {"ff", {"shuttle 1"}},
        {"mute", {"toggleMute"}},
        {"fullscreen", {"setVariable key-fullscreen 102", "setVariable key-pressed 102"}},
        {"navup", {"setVariable key-nav-up 117", "setVariable key-pressed 117"}},
        {"navdown", {"setVariable key-nav-down 100", "setVariable key-pressed 100"}},
        {"navright", {"setVariable key-nav-right 114", "setVariable key-pressed 114"}},
        {"navleft", {"setVariable key-nav-left 108", "setVariable key-pressed 108"}},
        {"enter", {"setVariable key-nav-activate 97", "setVariable key-pressed 97"}},
        {"pause", {"pause"}},
        {"play", {"play"}},
        {"stop", {"stop"}},
    };
    driveListPending = false;
    for (const Case& c : cases) {
        if (QByteArray(c.word) == "play") stage().position = 0.5f, stage().playing = false;
        else playing();
        stage().calls.clear();
        video().timeElapsed->clear();
        gui().fire(QString::fromLatin1(c.word));
        EXPECT_EQ(stage().calls, c.calls) << c.word;
    }
}

TEST_F(BarTest, TheVolumeStepsByOneWithinItsBounds) {
    video().volumeSlider->setValue(99);
    gui().fire(QStringLiteral("vol+"));
    EXPECT_EQ(video().volumeSlider->value(), 100);
    EXPECT_EQ(stage().volume, 100);
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Volume 100"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText2.text")), QStringLiteral("Volume 100"));

    const auto writes = gui().writes.size();
    stage().calls.clear();
    gui().fire(QStringLiteral("vol+"));
    EXPECT_EQ(video().volumeSlider->value(), 100);
    EXPECT_EQ(gui().writes.size(), writes);
    EXPECT_TRUE(stage().calls.isEmpty());

    video().volumeSlider->setValue(0);
    gui().fire(QStringLiteral("vol-"));
    EXPECT_EQ(video().volumeSlider->value(), 0);
    EXPECT_TRUE(stage().calls.isEmpty());

    // A step while muted ends the mute and shows the new value.
    video().muteStatus_Click();
    stage().calls.clear();
    gui().fire(QStringLiteral("vol+"));
    EXPECT_EQ(stage().calls, (QStringList{"toggleMute", "setVolume 1"}));
    EXPECT_EQ(video().muteStatus->text(), QStringLiteral("U"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Volume 1"));
}

TEST_F(BarTest, TheMenusPopUpFromTheBar) {
    gui().fire(QStringLiteral("ID_FS _about"));
    ASSERT_EQ(env.modal.popups.size(), 1u);
    EXPECT_EQ(env.modal.popups[0], dialog().helpMenu);

    // No disc drive: the drive menu shows only the "05" item, and choosing it opens nothing.
    env.modal.onPopup = [](QMenu* menu) { menu->actions().value(0)->trigger(); };
    gui().fire(QStringLiteral("drivers"));
    ASSERT_EQ(env.modal.popups.size(), 2u);
    EXPECT_EQ(env.modal.popups[1], dialog().openMenu);
    EXPECT_EQ(dialog().openMenu->actions().size(), 1);
    EXPECT_EQ(dialog().openMenu->actions()[0]->text(), QStringLiteral("<No DVD drives were found>"));
    EXPECT_TRUE(stage().calls.isEmpty());

    // With a disc: the rebuilt menu, and its item opens the disc.
    env.drives.insertVideoDisc('D', "FILM");
    gui().fire(QStringLiteral("drivers"));
    EXPECT_EQ(dialog().openMenu->actions()[0]->text(), QStringLiteral("FILM (D:)"));
    EXPECT_EQ(stage().playlist, QStringList{QStringLiteral("dvd://D:")});
}

TEST_F(BarTest, TheTrayCommandStopsTheEngineDirectly) {
    playing();
    video().timeElapsed->setText(QStringLiteral("00:00:01/00:00:20"));
    gui().fire(QStringLiteral("open"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("<No DVD drive is selected>"));
    EXPECT_EQ(stage().calls, QStringList{QStringLiteral("stop")});
    EXPECT_TRUE(bar().doorOpen);
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("00:00:01/00:00:20"));
    EXPECT_FALSE(stoppedByUser);
    EXPECT_TRUE(env.process.sleeps.empty());
    gui().fire(QStringLiteral("open"));
    EXPECT_FALSE(bar().doorOpen);
}

TEST_F(BarTest, MinimizingHidesTheVideoWindowAndRestoringBringsItBack) {
    ASSERT_TRUE(video().isVisible());
    gui().fire(QStringLiteral("ID_FS_mini"));
    EXPECT_TRUE(bar().isMinimized());
    EXPECT_TRUE(video().isHidden());
    bar().showNormal();
    EXPECT_FALSE(video().isHidden());
}

TEST_F(BarTest, TheBarSitsCentredSeventyPixelsAboveTheScreensBottom) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(bar().geometry(), QRect((screen.width() - 800) / 2, screen.height() - 100 - 70, 800, 100));
    EXPECT_FALSE(bar().doorOpen);
}

}  // namespace lv::test
