// Opening the disc of a drive-menu item, and the disc watch that offers discs by itself.
#include <QFile>

#include "AppFixture.h"

namespace lv::test {

class DiscOpeningTest : public AppTest {
protected:
    void SetUp() override { start(); }
    const QString invalid = QStringLiteral("Please insert a valid Video DVD.");
    // Collects every text written to the name field, in order, so that a test can see the steps in
    // between and not just the last text. The prefix is 21 characters long, which is what mid(21)
    // cuts off.
    QStringList dvdNameWrites() {
        QStringList w;
        for (const QString& s : gui().writes)
            if (s.startsWith(QStringLiteral("_level0.dvdName.text="))) w << s.mid(21);
        return w;
    }
    bool opened(const char* address = "dvd://D:") {
        return stage().calls.contains(QStringLiteral("addTarget %1 2 0").arg(QString::fromLatin1(address)));
    }
};

TEST_F(DiscOpeningTest, AValidDiscIsNamedAndHandedToTheEngine) {
    env.drives.insertVideoDisc('D', "FILM");
    // Waits recorded before the choice are dropped, so the three of 500 ms checked below belong to
    // the opening alone.
    env.process.sleeps.clear();
    chooseDrive(0);
    EXPECT_TRUE(env.modal.boxes.empty());
    EXPECT_EQ(currentDrive, QStringLiteral("D:"));
    EXPECT_EQ(selectedDrivePath, QStringLiteral("D:"));
    // The menu label with its drive part is written first; the bare disc name replaces it once the
    // drive part has been cut off.
    EXPECT_EQ(dvdNameWrites(), (QStringList{"FILM (D:)", "FILM"}));
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("FILM"));
    EXPECT_EQ(stage().calls, (QStringList{"playlistClear", "addTarget dvd://D: 2 0", "play"}));
    EXPECT_EQ(stage().playlistOptions.value(0), vlcOptions);
    EXPECT_EQ(stage().playlistOptions.value(0).size(), 10);
    EXPECT_EQ(env.process.sleeps, (std::vector<uint32_t>{500, 500, 500}));
    EXPECT_FALSE(video().logoHide->isHidden());
    // The loading mark shows until the monitor sees the film play.
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("LOADING..."));
    video().movieTimer_Timer();
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("00:00:00/00:00:00"));
}

TEST_F(DiscOpeningTest, InvalidDiscsGiveTheMessageAndKeepTheChosenDrive) {
    // A valid disc needs both the UDF file system, in upper or lower case, and the VIDEO_TS
    // folder. The two middle cases each lack one of them, so neither check can be dropped
    // unnoticed.
    struct Case {
        const char* name;
        std::function<void(fakes::FakeDrives&)> insert;
        bool valid;
    } cases[] = {
        {"no disc", [](fakes::FakeDrives& d) { d.drives['D'] = fakes::FakeDrive{}; }, false},
        {"ISO 9660 with VIDEO_TS", [](fakes::FakeDrives& d) { d.insertVideoDisc('D', "CDFS", "CDFS"); }, false},
        {"UDF without VIDEO_TS", [](fakes::FakeDrives& d) { d.insertVideoDisc('D', "DATA", "UDF", false); }, false},
        {"lower-case udf", [](fakes::FakeDrives& d) { d.insertVideoDisc('D', "FILM", "udf"); }, true},
    };
    for (const Case& c : cases) {
        // The cases share one running application, so boxes, engine calls and playlist are emptied
        // before each. Otherwise a result could come from the case before.
        env.modal.boxes.clear();
        stage().calls.clear();
        stage().playlist.clear();
        c.insert(env.drives);
        currentDrive.clear();
        chooseDrive(0);
        // The chosen drive is remembered even when its disc is refused. The disc watch relies on
        // this to know which drive to look at later.
        EXPECT_EQ(currentDrive, QStringLiteral("D:")) << c.name;
        EXPECT_EQ(opened(), c.valid) << c.name;
        if (c.valid) {
            EXPECT_TRUE(env.modal.boxes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(env.modal.boxes.size(), 1u) << c.name;
        EXPECT_EQ(env.modal.boxes[0].prompt, invalid);
        EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical);
        EXPECT_EQ(env.modal.boxes[0].title, QStringLiteral("Lumivue"));
        EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("<No DVD Drive is selected>"));
        EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("Lumivue"));
        // The loading mark must be gone after a refusal, since no film will come to replace it.
        EXPECT_EQ(video().timeElapsed->text(), QString());
    }
}

TEST_F(DiscOpeningTest, TheNoDriveItemOpensNothing) {
    vlcOptions.clear();
    // No drive is set up here, so item 0 is the entry that stands for no drive. The made-up X:
    // shows that choosing it leaves the current drive alone.
    currentDrive = QStringLiteral("X:");
    chooseDrive(0);
    EXPECT_EQ(selectedDriveIndex, 0);
    EXPECT_EQ(vlcOptions.size(), 10);  // the option list is rebuilt all the same
    EXPECT_EQ(currentDrive, QStringLiteral("X:"));
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(DiscOpeningTest, AnItemBuiltBeforeTheDiscCameOpensNothing) {
    env.drives.drives['D'] = fakes::FakeDrive{};
    // Opening the menu builds the items from what the drives hold at that moment. The disc put in
    // afterwards does not change the label already built, and the click goes by that label.
    dialog().fileMenu_Click();
    env.drives.insertVideoDisc('D', "FILM");
    int16_t item = 0;
    dialog().dvdsList_Click(item);
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("<Please insert a DVD> (D:)"));
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("<Please insert a DVD>"));
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(DiscOpeningTest, LabelsAreCutAtTheirLastDrivePart) {
    env.drives.insertVideoDisc('D', "");
    // The full label is "A (B) (E:)". Cutting at the first bracket would leave "A"; cutting at the
    // last keeps the brackets that belong to the disc's own name. The empty label of D: leaves an
    // empty title, and its disc opens all the same.
    env.drives.insertVideoDisc('E', "A (B)");
    chooseDrive(0);
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QString());
    EXPECT_TRUE(opened());
    // Marks the first film as ended, so that the second choice does not go through the stop that a
    // playing film needs.
    stage().playing = false;
    chooseDrive(1);
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("A (B)"));
    EXPECT_TRUE(opened("dvd://E:"));
}

TEST_F(DiscOpeningTest, AFilmThatPlaysIsStoppedFirst) {
    env.drives.insertVideoDisc('D', "FILM");
    loadFilm();
    video().timeElapsed->setText(QStringLiteral("00:10:00/00:20:00"));
    QStringList callsAtSleep;
    // Takes a copy of the engine's call list at each wait. The first copy holding nothing but
    // "stop" proves that the wait comes after the stop and before the playlist is touched.
    env.process.onSleep = [&](uint32_t) { callsAtSleep << stage().calls.join(QLatin1Char(',')); };
    chooseDrive(0);
    ASSERT_GE(callsAtSleep.size(), 1);
    EXPECT_EQ(callsAtSleep[0], QStringLiteral("stop"));  // waited before the playlist is cleared
    EXPECT_EQ(stage().calls.mid(0, 3), (QStringList{"stop", "playlistClear", "addTarget dvd://D: 2 0"}));
    EXPECT_TRUE(stoppedByUser);
}

TEST_F(DiscOpeningTest, AnAddressTheEngineRefusesGivesTheMessage) {
    env.drives.insertVideoDisc('D', "FILM");
    // The disc passes the checks here and it is the engine that fails. The user gets the same
    // single message as for an invalid disc, and the name field goes back to its text for no
    // drive.
    stage().failing.insert(QStringLiteral("addTarget"));
    chooseDrive(0);
    EXPECT_EQ(boxTexts(), std::vector<QString>{invalid});
    EXPECT_EQ(video().timeElapsed->text(), QString());  // the stop command works again
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("<No DVD Drive is selected>"));
}

TEST_F(DiscOpeningTest, AnIndexThatNamesNoDriveOpensNothing) {
    env.drives.insertVideoDisc('D', "FILM");
    dialog().fileMenu_Click();
    // One drive gives one item with index 0, so 1 is the first index past the end, 5 is well
    // beyond it and -1 lies before the start.
    for (int16_t bad : {int16_t(1), int16_t(5), int16_t(-1)}) {
        int16_t item = bad;
        EXPECT_NO_THROW(dialog().dvdsList_Click(item));
    }
    EXPECT_TRUE(stage().calls.isEmpty());
    EXPECT_TRUE(env.modal.boxes.empty());
    EXPECT_TRUE(currentDrive.isEmpty());
}

TEST_F(DiscOpeningTest, AnUnreadableConfigurationLeavesTheSettingsInMemory) {
    env.drives.insertVideoDisc('D', "FILM");
    // With the file gone the settings cannot be read again. The opening carries on with the values
    // in memory, and the changed folder has to reach the engine's option list from there.
    snapshotFolder = QStringLiteral("/films/stills");
    QFile::remove(configPath());
    chooseDrive(0);
    EXPECT_TRUE(opened());
    EXPECT_EQ(snapshotFolder, QStringLiteral("/films/stills"));
    EXPECT_EQ(vlcOptions.value(2), QStringLiteral("snapshot-path=/films/stills"));
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(DiscOpeningTest, AnOpeningAskedForDuringAnotherIsRefused) {
    env.drives.insertVideoDisc('D', "CDFS", "CDFS");
    env.drives.insertVideoDisc('E', "FILM");
    dialog().fileMenu_Click();
    // The callback runs while the message box is up, so these calls come in the middle of the
    // first opening. A choice, a monitor tick and a watch tick must all leave that opening and its
    // drive as they are.
    env.modal.whileBoxShown = [this] {
        int16_t other = 1;
        dialog().dvdsList_Click(other);  // the user's choice while the message is up
        video().movieTimer_Timer();
        video().tmrCheckCD_Timer();
    };
    int16_t item = 0;
    dialog().dvdsList_Click(item);
    // One box and drive D: show that the inner choice had no effect at all: it was neither carried
    // out nor saved up for later.
    EXPECT_EQ(boxTexts(), std::vector<QString>{invalid});
    EXPECT_FALSE(opened("dvd://E:"));
    EXPECT_EQ(currentDrive, QStringLiteral("D:"));
    // Once the message is gone, a new choice opens again.
    env.modal.whileBoxShown = nullptr;
    int16_t other = 1;
    dialog().dvdsList_Click(other);
    EXPECT_TRUE(opened("dvd://E:"));
}

class DiscWatchTest : public DiscOpeningTest {};

TEST_F(DiscWatchTest, BeforeAnyDriveWasChosenItTestsNothing) {
    env.drives.insertVideoDisc('D', "FILM");
    // The monitor tick is what arms the watch, so tests call it before they call the watch by
    // hand. An armed watch still has no drive to test until one has been chosen.
    video().movieTimer_Timer();
    EXPECT_TRUE(video().tmrCheckCD->isActive());  // armed while nothing plays
    video().tmrCheckCD_Timer();
    EXPECT_TRUE(stage().calls.isEmpty());
}

TEST_F(DiscWatchTest, ADiscInsertedIntoTheChosenDriveOpensByItself) {
    env.drives.drives['D'] = fakes::FakeDrive{};
    chooseDrive(0);  // empty drive: the message
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    video().movieTimer_Timer();
    video().tmrCheckCD_Timer();  // still empty: nothing
    EXPECT_TRUE(video().tmrCheckCD->isActive());
    env.drives.insertVideoDisc('D', "FILM");
    video().tmrCheckCD_Timer();
    EXPECT_TRUE(opened());
    // Opening the film must disarm the watch, or it would go on testing the drive of a film that
    // is already loaded.
    EXPECT_FALSE(video().tmrCheckCD->isActive());
    EXPECT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("FILM"));
}

TEST_F(DiscWatchTest, AFilmPutInWhileTheMessageShowsOpensOnceItIsClosed) {
    // What the drive held when it was chosen: nothing the watch would offer.
    struct Case {
        const char* name;
        std::function<void(fakes::FakeDrives&)> before;
    } cases[] = {
        {"no disc", [](fakes::FakeDrives& d) { d.drives['D'] = fakes::FakeDrive{}; }},
        {"a data disc", [](fakes::FakeDrives& d) { d.insertVideoDisc('D', "DATA", "UDF", false); }},
    };
    for (const Case& c : cases) {
        env.modal.boxes.clear();
        stage().calls.clear();
        c.before(env.drives);
        // The user puts the film in while the message is up; the timers keep ticking.
        env.modal.whileBoxShown = [this] {
            env.drives.insertVideoDisc('D', "FILM");
            // Several ticks see the film while the message still shows. They must not open it, and
            // they must not mark it as already offered either, or the tick after OK would pass it
            // over.
            for (int i = 0; i < 3; ++i) {
                video().movieTimer_Timer();
                video().tmrCheckCD_Timer();
            }
        };
        chooseDrive(0);
        env.modal.whileBoxShown = nullptr;
        EXPECT_EQ(boxTexts(), std::vector<QString>{invalid}) << c.name;
        EXPECT_FALSE(opened()) << c.name;  // not while the message shows
        // OK pressed: the next watch tick opens the film.
        video().movieTimer_Timer();
        video().tmrCheckCD_Timer();
        EXPECT_TRUE(opened()) << c.name;
        EXPECT_EQ(env.modal.boxes.size(), 1u) << c.name;
        EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("FILM")) << c.name;
        // Puts the fake engine back to idle, so that the next case starts without a film and its
        // monitor tick can arm the watch again.
        stage().playing = false;
        stage().position = -1;
        stage().playlist.clear();
    }
}

TEST_F(DiscWatchTest, ARejectedDiscIsOfferedAgainOnlyAfterItWasTakenOut) {
    env.drives.insertVideoDisc('D', "CDFS", "CDFS");
    // The watch keeps ticking while the message is up: no second opening, no second box.
    env.modal.whileBoxShown = [this] {
        for (int i = 0; i < 3; ++i) {
            video().movieTimer_Timer();
            video().tmrCheckCD_Timer();
        }
    };
    chooseDrive(0);
    env.modal.whileBoxShown = nullptr;
    EXPECT_EQ(env.modal.boxes.size(), 1u);

    // The refused disc is still in the drive. The watch has to remember it, or the message would
    // come back with every tick.
    for (int i = 0; i < 5; ++i) {
        video().movieTimer_Timer();
        video().tmrCheckCD_Timer();
    }
    EXPECT_EQ(env.modal.boxes.size(), 1u);  // the same disc is not offered again

    // The tick after the eject lets the watch see the drive empty. That is what makes it forget
    // the refused disc, so the same kind of disc put in again is checked again and gives a second
    // box.
    env.drives.ejectDisc('D');
    video().movieTimer_Timer();
    video().tmrCheckCD_Timer();
    env.drives.insertVideoDisc('D', "CDFS", "CDFS");
    video().movieTimer_Timer();
    video().tmrCheckCD_Timer();
    EXPECT_EQ(env.modal.boxes.size(), 2u);  // a disc put in anew is checked anew

    env.drives.ejectDisc('D');
    video().tmrCheckCD_Timer();
    // The last refusal must not block a good disc: after another empty tick the film opens and the
    // number of boxes stays at two.
    env.drives.insertVideoDisc('D', "FILM");
    video().movieTimer_Timer();
    video().tmrCheckCD_Timer();
    EXPECT_TRUE(opened());
    EXPECT_EQ(env.modal.boxes.size(), 2u);
}

TEST_F(DiscWatchTest, AfterTheUsersStopTheWatchStaysDisarmed) {
    env.drives.insertVideoDisc('D', "FILM");
    chooseDrive(0);
    video().movieTimer_Timer();  // playing
    video().timeElapsed->setText(QStringLiteral("00:00:01/00:00:20"));
    gui().fire(QStringLiteral("stop"));
    EXPECT_TRUE(stoppedByUser);
    // The engine is idle now, and the monitor would normally arm the watch. It must not do so
    // after the user's stop, or the disc still in the drive would start again by itself.
    for (int i = 0; i < 3; ++i) video().movieTimer_Timer();
    EXPECT_FALSE(video().tmrCheckCD->isActive());
}

TEST_F(DiscWatchTest, AfterTheTrayCommandTheWatchIsArmed) {
    env.drives.insertVideoDisc('D', "FILM");
    chooseDrive(0);
    video().movieTimer_Timer();
    // Unlike the stop command, this one leaves stoppedByUser false, and that is why the next
    // monitor tick arms the watch.
    gui().fire(QStringLiteral("open"));
    EXPECT_FALSE(stoppedByUser);
    video().movieTimer_Timer();
    EXPECT_TRUE(video().tmrCheckCD->isActive());
}

}  // namespace lv::test
