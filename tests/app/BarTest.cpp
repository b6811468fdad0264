// The control bar: its command words, the volume step, the navigation keys, minimizing.
#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>

#include "AppFixture.h"

namespace lv::test {

// Fires command words from the fake bar skin and checks what arrives at the other fakes: engine
// calls on the stage, menus and dialogs in env.modal, tray commands in env.mci, and texts written
// back to the skin. The program has to be started first, because the skins and the stage are
// looked up in the environment it fills. The recorders keep adding up, so tests clear them just
// before the step they check. Engine state is set directly on the stage, without going through a
// command.
class BarTest : public AppTest {
protected:
    void SetUp() override {
        start();
        // Drops the waits recorded during start-up, so a later check for no sleeps concerns the
        // tested command only.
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
    // Near misses: other letter case, blanks before or after, and "ID_FS_about" without the blank
    // that the working word "ID_FS _about" has.
    for (const char* word : {"Play", "PLAY", " pause", "pause ", "Pause", "ID_FS_about", "FF", "navUp", "", "exit"})
        gui().fire(QString::fromLatin1(word));
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_TRUE(env.modal.popups.empty());
    EXPECT_EQ(env.process.endCalls, 0);
    // The right word acts whatever argument comes with it.
    gui().fire(QStringLiteral("pause"), QStringLiteral("an argument"));
    EXPECT_EQ(stage().calls, QStringList{QStringLiteral("pause")});
}

TEST_F(BarTest, TheTransportWordsReachTheirCommands) {
    // The key words set two variables in this order: first the action's own key, then key-pressed
    // with the same number, so the engine sees a key that is already assigned to the action.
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
        {"snapshot", {"setVariable key-snapshot 83", "setVariable key-pressed 83"}},
    };
    driveListPending = false;
    for (const Case& c : cases) {
        // "play" needs a film that is loaded but not playing; its playlist is still there from the
        // rows before. The other words start from a playing film.
        if (QByteArray(c.word) == "play") stage().position = 0.5f, stage().playing = false;
        else playing();
        // Cleared after the state is set up, so that only the calls made by the word remain.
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

    // At the upper bound a further step must be silent, so the number of skin writes is remembered
    // as well as the engine calls cleared.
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

    // Moving the slider from code sends nothing to the engine, so the one call expected below
    // comes from the step from 1 to 0.
    video().volumeSlider->setValue(1);
    gui().fire(QStringLiteral("vol-"));
    EXPECT_EQ(video().volumeSlider->value(), 0);
    EXPECT_EQ(stage().calls, QStringList{QStringLiteral("setVolume 0")});
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Volume 0"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.volumeText2.text")), QStringLiteral("Volume 0"));

    // A step while muted ends the mute and shows the new value.
    video().muteStatus_Click();
    stage().calls.clear();
    gui().fire(QStringLiteral("vol+"));
    // The mute ends before the new volume is set; the step counts from the slider's 0, which gives
    // 1.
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
    // The hook triggers the first item while the menu is up. It stays installed, so the second
    // "drivers" below chooses the disc's item in the same way.
    gui().fire(QStringLiteral("drivers"));
    ASSERT_EQ(env.modal.popups.size(), 2u);
    EXPECT_EQ(env.modal.popups[1], dialog().openMenu);
    EXPECT_EQ(dialog().openMenu->actions().size(), 1);
    EXPECT_EQ(dialog().openMenu->actions()[0]->text(), QStringLiteral("<No DVD drives were found>"));
    EXPECT_TRUE(stage().calls.isEmpty());

    // With a disc: the rebuilt menu, and its item opens the disc.
    env.drives.insertVideoDisc('D', "FILM");
    gui().fire(QStringLiteral("drivers"));
    // The menu is refilled each time the word is fired, so a disc inserted since the last time is
    // listed.
    EXPECT_EQ(dialog().openMenu->actions()[0]->text(), QStringLiteral("FILM (D:)"));
    EXPECT_EQ(stage().playlist, QStringList{QStringLiteral("dvd://D:")});
}

TEST_F(BarTest, TheTrayCommandStopsTheEngineDirectly) {
    playing();
    // A recognisable time is put in to show that this stop leaves the display alone, along with
    // the stoppedByUser flag.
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

TEST_F(BarTest, TheTrayCommandWritesTheStatusStopsThenDrivesTheChosenDrivesTray) {
    env.drives.insertVideoDisc('D', "FILM");
    env.drives.insertVideoDisc('E', "OTHER");
    // Turns the recorded tray commands into text so that a whole sequence compares at once.
    // Messages other than MCI_OPEN and MCI_SET appear as their hexadecimal number.
    auto trayCalls = [this] {
        QStringList out;
        for (const auto& c : env.mci.calls) {
            if (c.message == MCI_OPEN)
                out << QStringLiteral("open %1 %2 %3 0x%4")
                           .arg(c.deviceId)
                           .arg(QString::fromStdString(c.deviceType), QString::fromStdString(c.element))
                           .arg(c.flags, 0, 16);
            else
                out << QStringLiteral("%1 %2 0x%3")
                           .arg(c.message == MCI_SET ? QStringLiteral("set") : QString::number(c.message, 16))
                           .arg(c.deviceId)
                           .arg(c.flags, 0, 16);
        }
        return out;
    };
    // Without a chosen drive the element is a bare ":". Item 1 is the second entry, counted from
    // 0, and so gives "E:".
    struct Case {
        const char* name;
        int16_t item;  // the drive-menu item chosen first, -1 for none
        const char* element;
    } cases[] = {{"no drive chosen yet", -1, ":"}, {"the second drive chosen", 1, "E:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.item >= 0) chooseDrive(c.item);
        QStringList seenAtStop;
        // Takes a snapshot during the engine call itself, which proves the order: the status is
        // already written and no tray command has been sent yet.
        stage().onCall = [&](const QString& call) {
            seenAtStop << QStringLiteral("%1 with status \"%2\" and %3 tray calls")
                              .arg(call, gui().var(QStringLiteral("_level0.dvdName.text")))
                              .arg(env.mci.calls.size());
        };
        QStringList tray;
        // The first press sends 0x100 and the second 0x200. Two presses bring the tray state back
        // to where it began, so the next case starts alike.
        for (int press = 0; press < 2; ++press) {
            env.mci.calls.clear();
            seenAtStop.clear();
            // Overwrites the status before each press, so the expected text can only come from
            // that press.
            gui().SetVariable(QStringLiteral("_level0.dvdName.text"), QStringLiteral("FILM"));
            gui().fire(QStringLiteral("open"));
            EXPECT_EQ(seenAtStop, QStringList{"stop with status \"<No DVD drive is selected>\" and 0 tray calls"});
            tray << trayCalls();
        }
        // The hook refers to locals of this loop pass and must be gone before they are.
        stage().onCall = nullptr;
        const QString element = QString::fromLatin1(c.element);
        EXPECT_EQ(tray, (QStringList{QStringLiteral("open 0 cdaudio %1 0x2300").arg(element), "set 7 0x100", "804 7 0x0",
                                     QStringLiteral("open 0 cdaudio %1 0x2300").arg(element), "set 7 0x200", "804 7 0x0"}));
    }
}

TEST_F(BarTest, TheOptionWordRefillsTheDialogFromMemoryAndShowsIt) {
    OptionsDialog* loaded = &dialog();
    ASSERT_FALSE(loaded->chkOverlay->isChecked());
    ASSERT_FALSE(loaded->chkScreenSaver->isChecked());
    // Only the variables in memory change, not the boxes, so checked boxes later mean that the
    // dialog was refilled.
    useOverlay = 1;
    disableScreenSaver = 1;
    QDialog* shown = nullptr;
    bool overlay = false, screenSaver = false;
    // The boxes are read while the dialog is being shown, which proves that it was filled before
    // and not after.
    env.modal.onShowModal = [&](QDialog* d) {
        shown = d;
        overlay = loaded->chkOverlay->isChecked();
        screenSaver = loaded->chkScreenSaver->isChecked();
    };
    gui().fire(QStringLiteral("option"));
    EXPECT_EQ(env.modal.modalCount, 1);
    EXPECT_EQ(shown, loaded);
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(screenSaver);
}

TEST_F(BarTest, APaintOfTheBarBringsTheHiddenVideoWindowBack) {
    video().hide();
    ASSERT_FALSE(bar().isMinimized());
    // The event is built and sent directly, so the handler runs before sendEvent returns, without
    // waiting for a real repaint.
    QPaintEvent paint(bar().rect());
    QApplication::sendEvent(&bar(), &paint);
    EXPECT_TRUE(video().isVisible());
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
    // Uses the full screen, not the area left by a task bar. On a 1920 by 1080 screen the bar
    // would be at x = (1920 - 800) / 2 = 560 and y = 1080 - 100 - 70 = 910.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(bar().geometry(), QRect((screen.width() - 800) / 2, screen.height() - 100 - 70, 800, 100));
    EXPECT_FALSE(bar().doorOpen);
}

}  // namespace lv::test
