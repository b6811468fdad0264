// The drive list and the drive menu.
#include "AppFixture.h"
#include "app/DriveEnumerator.h"

namespace lv::test {

class DriveMenuTest : public AppTest {
protected:
    void SetUp() override { start(); }
    QStringList captions() {
        QStringList c;
        for (QAction* a : dialog().dvdsList) c << a->text();
        return c;
    }
    QStringList menuTexts() {
        QStringList c;
        for (QAction* a : dialog().openMenu->actions()) c << a->text();
        return c;
    }
};

TEST_F(DriveMenuTest, NoDiscDriveLeavesThePlaceholderItem) {
    EXPECT_EQ(EnumerateDVDDrives(driveLabels), 0);
    dialog().fileMenu_Click();
    EXPECT_EQ(captions(), QStringList{QStringLiteral("<No DVD drives were found>")});
    EXPECT_TRUE(driveLabels.isEmpty());
    EXPECT_TRUE(driveListPending);
}

TEST_F(DriveMenuTest, OnlyDiscDrivesAreListedWithTheirLabels) {
    env.drives.drives['D'] = fakes::FakeDrive{};  // a drive without a disc
    env.drives.insertVideoDisc('E', "FILM");
    env.drives.insertVideoDisc('F', "");           // an empty label
    env.drives.insertVideoDisc('G', "A (B)");
    for (char letter : {'H', 'I', 'J', 'K'}) env.drives.drives[letter] = fakes::FakeDrive{};
    env.drives.drives['H'].type = DRIVE_REMOVABLE;
    env.drives.drives['I'].type = DRIVE_REMOTE;
    env.drives.drives['J'].type = DRIVE_RAMDISK;
    env.drives.drives['K'].type = DRIVE_FIXED;

    dialog().fileMenu_Click();
    const QStringList expected{QStringLiteral("<Please insert a DVD> (D:)"), QStringLiteral("FILM (E:)"),
                               QStringLiteral(" (F:)"), QStringLiteral("A (B) (G:)")};
    EXPECT_EQ(captions(), expected);
    EXPECT_EQ(menuTexts(), expected);
    EXPECT_EQ(driveLabels, expected);
    EXPECT_EQ(dvdDrives, (QStringList{"D:", "E:", "F:", "G:"}));
    EXPECT_FALSE(driveListPending);
}

TEST_F(DriveMenuTest, ARebuildFollowsDrivesThatDisappear) {
    for (char letter : {'D', 'E', 'F'}) env.drives.insertVideoDisc(letter, std::string(1, letter));
    dialog().fileMenu_Click();
    ASSERT_EQ(dialog().dvdsList.size(), 3u);

    env.drives.drives.erase('E');
    env.drives.drives.erase('F');
    dialog().fileMenu_Click();
    EXPECT_EQ(captions(), QStringList{QStringLiteral("D (D:)")});
    EXPECT_EQ(menuTexts(), QStringList{QStringLiteral("D (D:)")});
    EXPECT_EQ(dvdDrives, QStringList{QStringLiteral("D:")});
    EXPECT_EQ(driveLabels.size(), 1);

    // One drive, then none: the placeholder item, while the last roots stay known.
    env.drives.drives.erase('D');
    dialog().fileMenu_Click();
    EXPECT_EQ(captions(), QStringList{QStringLiteral("<No DVD drives were found>")});
    EXPECT_EQ(dvdDrives, QStringList{QStringLiteral("D:")});
    EXPECT_TRUE(driveLabels.isEmpty());
    EXPECT_FALSE(driveListPending);
}

TEST_F(DriveMenuTest, EachItemOpensItsOwnDrive) {
    env.drives.insertVideoDisc('D', "ONE");
    env.drives.insertVideoDisc('E', "TWO");
    dialog().fileMenu_Click();
    dialog().dvdsList[1]->trigger();
    EXPECT_EQ(selectedDriveIndex, 1);
    EXPECT_EQ(currentDrive, QStringLiteral("E:"));
    EXPECT_EQ(stage().playlist, QStringList{QStringLiteral("dvd://E:")});
}

TEST_F(DriveMenuTest, TheMenuTreeHasItsDesignCaptions) {
    // Loaded afresh, before the language is applied to it.
    OptionsDialog::unload();
    OptionsDialog& d = dialog();
    EXPECT_EQ(d.fileMenu->title(), QStringLiteral("&File"));
    EXPECT_FALSE(d.fileMenu->menuAction()->isVisible());
    EXPECT_EQ(d.openMenu->title(), QStringLiteral("&Open DVD"));
    EXPECT_EQ(d.exitCommand->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(d.editMenu->title(), QStringLiteral("&Edit"));
    EXPECT_EQ(d.fullScreenMenu->text(), QStringLiteral("Full Screen"));
    EXPECT_EQ(d.fullScreenMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(d.toolsMenu->title(), QStringLiteral("&Tools"));
    EXPECT_EQ(d.optionsMenuCommand->text(), QStringLiteral("&Options"));
    const QList<QAction*> help = d.helpMenu->actions();
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0], d.howToUseMenu);
    EXPECT_EQ(d.howToUseMenu->text(), QStringLiteral("&How to use?"));
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2], d.aboutMenu);
    EXPECT_EQ(d.aboutMenu->text(), QStringLiteral("&About"));
}

}  // namespace lv::test
