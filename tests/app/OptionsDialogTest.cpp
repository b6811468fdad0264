// The options dialog: its controls, filling them, the language list, confirming (the
// file, memory and the restart question) and cancelling.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "app/Config.h"
#include "app/AboutForm.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/dvdBarForm.h"
#include "fakes/FakeEnv.h"
#include "folderbrowse/FolderBrowse.h"
#include "platform/ShellBrowse.h"

using namespace lv;
using namespace lv::optionstest;

namespace {

// Exercises the options dialog from its freshly loaded look to its unloading, against a fake
// environment. The settings live in globals: Form_Load copies them into the controls, OK writes
// the controls to the configuration file and may then take them into memory, and Cancel unloads
// the dialog. Derived fixtures add a folder picker hook, a controlled language folder, or a film
// that plays or is paused. Since the globals and hooks are shared, tests set the values they
// depend on before filling the dialog.
const QString kRestartQuestion =
    QStringLiteral("The changes you have made require restarting the video. Do you want to restart?");

class OptionsDialogTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;

    // The video window comes first, as in the program: its start-up loads the dialog.
    void SetUp() override { MainForm::instance(); }

    // Looks the dialog up on each call instead of keeping a reference, because tests unload it;
    // the next call after an unload loads a new one.
    OptionsDialog& dlg() { return OptionsDialog::instance(); }
    QString configFile() const { return env.appDir + QStringLiteral("/Config.cfg"); }

    // The restart question asked while confirming, if any.
    int restartQuestions() const {
        // Counts by prompt text, so another box, such as the one about a file that could not be
        // saved, is not taken for the restart question.
        int n = 0;
        for (const auto& b : env.modal.boxes)
            if (b.prompt == kRestartQuestion) ++n;
        return n;
    }
};

// ---- The controls in their design state ----

TEST_F(OptionsDialogTest, ControlsHaveTheirDesignCaptionsPlacesAndLook) {
    // Start-up has applied the language; a fresh load shows the design captions.
    OptionsDialog::unload();
    OptionsDialog& d = dlg();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(d.size(), QSize(401, 417));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // fixed border
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Places are relative to the parent, so both are checked together: optToFile at (16, 24)
    // inside snapshotsFrame at (8, 72) has a different meaning from (16, 24) on the dialog.
    struct Case {
        QWidget* w;
        QWidget* parent;
        QRect place;
    };
    const Case cases[] = {
        {d.languageFrame, &d, {8, 8, 385, 57}},
        {d.languageLabel, d.languageFrame, {8, 28, 113, 13}},
        {d.availableLanguages, d.languageFrame, {144, 24, 121, 21}},
        {d.snapshotsFrame, &d, {8, 72, 385, 161}},
        {d.optToFile, d.snapshotsFrame, {16, 24, 361, 17}},
        {d.snapshotPath, d.snapshotsFrame, {32, 45, 257, 19}},
        {d.snapshotsBrowse, d.snapshotsFrame, {296, 45, 81, 19}},
        {d.optToClipboard, d.snapshotsFrame, {16, 72, 361, 17}},
        {d.optToDesktop, d.snapshotsFrame, {16, 96, 361, 17}},
        {d.cmbWallpaperType, d.snapshotsFrame, {40, 120, 169, 21}},
        {d.frameVideo, &d, {8, 240, 385, 57}},
        {d.chkOverlay, d.frameVideo, {16, 24, 353, 17}},
        {d.frameMiscellaneous, &d, {8, 304, 385, 73}},
        {d.chkScreenSaver, d.frameMiscellaneous, {16, 24, 361, 17}},
        {d.chkAutoPlay, d.frameMiscellaneous, {16, 48, 361, 17}},
        {d.OKButton, &d, {224, 384, 81, 25}},
        {d.CancelButton, &d, {312, 384, 81, 25}},
    };
    for (const Case& c : cases) {
        // Stops at a null control, since the next lines dereference it even to build their failure
        // message.
        ASSERT_NE(c.w, nullptr);
        EXPECT_EQ(c.w->parentWidget(), c.parent) << c.w->metaObject()->className();
        EXPECT_EQ(c.w->geometry(), c.place) << c.w->metaObject()->className();
    }

    EXPECT_EQ(d.languageFrame->title(), QStringLiteral("Language"));
    EXPECT_EQ(d.languageLabel->text(), QStringLiteral("Select Language"));
    EXPECT_TRUE(d.languageLabel->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(d.snapshotsFrame->title(), QStringLiteral("Snapshots"));
    EXPECT_EQ(d.optToFile->text(), QStringLiteral("Save to file:"));
    EXPECT_EQ(d.optToClipboard->text(), QStringLiteral("Save to Clipboard."));
    EXPECT_EQ(d.optToDesktop->text(), QStringLiteral("Save as wallpaper:"));
    EXPECT_EQ(d.snapshotsBrowse->text(), QStringLiteral("&Browse..."));
    EXPECT_TRUE(d.snapshotPath->isReadOnly());
    ASSERT_EQ(d.cmbWallpaperType->count(), 3);
    EXPECT_EQ(d.cmbWallpaperType->itemText(0), QStringLiteral("Center"));
    EXPECT_EQ(d.cmbWallpaperType->itemText(1), QStringLiteral("Tile"));
    EXPECT_EQ(d.cmbWallpaperType->itemText(2), QStringLiteral("Stretch"));
    EXPECT_FALSE(d.cmbWallpaperType->isEditable());
    EXPECT_FALSE(d.availableLanguages->isEditable());
    EXPECT_EQ(d.frameVideo->title(), QStringLiteral("Video"));
    EXPECT_EQ(d.chkOverlay->text(), QStringLiteral("Use hardware acceleration"));
    EXPECT_EQ(d.frameMiscellaneous->title(), QStringLiteral("Miscellaneous"));
    EXPECT_EQ(d.chkScreenSaver->text(), QStringLiteral("Disable screen saver"));
    EXPECT_EQ(d.chkAutoPlay->text(), QStringLiteral("Auto Play"));
    EXPECT_EQ(d.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(d.OKButton->isDefault());
    EXPECT_EQ(d.File1.pattern(), QStringLiteral("*.ini"));

    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(0, 0, 0));
    // The controls have different classes; the casts give the braced list the single element type
    // that the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(d.languageFrame), static_cast<QWidget*>(d.languageLabel),
                       static_cast<QWidget*>(d.optToFile), static_cast<QWidget*>(d.chkAutoPlay)}) {
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 0, 0));
        EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    }
    for (QPushButton* b : {d.OKButton, d.CancelButton, d.snapshotsBrowse})
        EXPECT_EQ(b->palette().color(QPalette::Button), QColor(192, 0, 0));
}

// ---- Choosing the folder ----

class BrowseFolderTest : public OptionsDialogTest {
protected:
    // The hooks are global and the installed lambda captures this fixture, so they must be reset
    // before the fixture goes away.
    void TearDown() override { shellTestHooks() = ShellTestHooks{}; }
    // The picker answers with a folder, or cancels when the folder is empty.
    void pickerAnswers(const QString& folder) {
        // Replaces the system's folder picker. The folder is captured by value because the lambda
        // runs later, when the argument of pickerAnswers may be gone; a null item list is how a
        // cancelled picker answers.
        shellTestHooks().browseReplacement = [this, folder](BROWSEINFOA&) -> LPITEMIDLIST {
            // Sampled while the picker is open, the only moment at which the disabled state can be
            // seen: the dialog is enabled again once the handler returns.
            enabledWhileShown = OptionsDialog::instance().isEnabled();
            ++shown;
            return folder.isEmpty() ? nullptr : makeItemListForPath(folder);
        };
    }
    // Starts as true, so the expectation of false holds only if the picker really ran.
    bool enabledWhileShown = true;
    int shown = 0;
};

TEST_F(BrowseFolderTest, TheFolderBrowserSitsOnTheDialogAtItsDefaults) {
    FolderBrowse* b = dlg().FolderBrowse1;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), &dlg());
    ASSERT_NE(b->window(), nullptr);
    EXPECT_EQ(b->window()->pos(), QPoint(184, 384));
    // The dialog itself is not shown here, so plain isVisible() would be false in any case;
    // isVisibleTo tells whether the control would appear along with the dialog.
    EXPECT_FALSE(b->window()->isVisibleTo(&dlg()));
    EXPECT_EQ(b->Caption(), QStringLiteral("Folder Browser"));
    EXPECT_EQ(b->StartDirectory(), QString());
    EXPECT_TRUE(b->DontGoBelowDomain());
    EXPECT_TRUE(b->ValidateSelection());
    EXPECT_FALSE(b->UseNewUI());
}

TEST_F(BrowseFolderTest, APickedFolderGoesIntoTheFolderBoxAndACancelLeavesIt) {
    const QString picked = env.homeDir + QStringLiteral("/Desktop");
    // Differs from the picked folder, so the last check can tell whether browsing touched memory.
    snapshotFolder = QStringLiteral("/srv/before");
    dlg().Form_Load();
    pickerAnswers(picked);
    dlg().snapshotsBrowse->click();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(enabledWhileShown);
    EXPECT_TRUE(dlg().isEnabled());
    EXPECT_EQ(dlg().snapshotPath->text(), picked);

    // The second round calls the handler directly and cancels, so the box must keep the folder
    // picked in the first round, not return to the one in memory.
    pickerAnswers(QString());
    dlg().snapshotsBrowse_Click();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(dlg().isEnabled());
    EXPECT_EQ(dlg().snapshotPath->text(), picked);
    EXPECT_EQ(snapshotFolder, QStringLiteral("/srv/before"));  // memory waits for OK
}

// ---- Filling ----

TEST_F(OptionsDialogTest, EachTargetGoesWithItsEnabledStates) {
    struct Case {
        int target;
        // A pointer to member, not a widget pointer: the table is built without a dialog and is
        // applied to whichever instance dlg() gives.
        QRadioButton* OptionsDialog::*button;
        bool folder, browse, style;
    };
    const Case cases[] = {
        {0, &OptionsDialog::optToFile, true, true, false},
        {1, &OptionsDialog::optToClipboard, false, false, false},
        {2, &OptionsDialog::optToDesktop, false, false, true},
        {5, &OptionsDialog::optToDesktop, false, false, true},   // any other value: wallpaper
        {-1, &OptionsDialog::optToDesktop, false, false, true},
    };
    // Fill twice in a row with each case after each other, so that a state left behind by
    // the previous filling would show.
    for (const Case& first : cases) {
        // Five cases inside five cases give 25 transitions, including each case after itself. For
        // example, 0->2 must disable the folder box and enable the style list, and 2->0 must do
        // the reverse.
        for (const Case& c : cases) {
            snapshotTarget = static_cast<int16_t>(first.target);
            dlg().Form_Load();
            snapshotTarget = static_cast<int16_t>(c.target);
            dlg().Form_Load();
            OptionsDialog& d = dlg();
            // The outer parentheses are needed because .* binds more weakly than ->.
            EXPECT_TRUE((d.*c.button)->isChecked()) << c.target;
            EXPECT_EQ(d.snapshotPath->isEnabled(), c.folder) << first.target << "->" << c.target;
            EXPECT_EQ(d.snapshotsBrowse->isEnabled(), c.browse) << first.target << "->" << c.target;
            EXPECT_EQ(d.cmbWallpaperType->isEnabled(), c.style) << first.target << "->" << c.target;
        }
    }
}

TEST_F(OptionsDialogTest, ClickingATargetButtonSetsTheEnabledStates) {
    // Starts with the file target, so the first click really changes the selection and the final
    // click has to enable the folder controls again.
    snapshotTarget = 0;
    dlg().Form_Load();
    dlg().optToDesktop->click();
    EXPECT_FALSE(dlg().snapshotPath->isEnabled());
    EXPECT_TRUE(dlg().cmbWallpaperType->isEnabled());
    dlg().optToClipboard->click();
    EXPECT_FALSE(dlg().snapshotsBrowse->isEnabled());
    EXPECT_FALSE(dlg().cmbWallpaperType->isEnabled());
    dlg().optToFile->click();
    EXPECT_TRUE(dlg().snapshotPath->isEnabled());
    EXPECT_TRUE(dlg().snapshotsBrowse->isEnabled());
}

TEST_F(OptionsDialogTest, FillingShowsTheSettingsInMemory) {
    // After the folder the order is overlay, screen saver, target, wallpaper style and auto play.
    // So 0, 1, 1, 2, 1 means overlay off, screen saver disabled, clipboard, the third style and
    // auto play on.
    setSettings(QStringLiteral("English.ini"), QStringLiteral("/srv/shots"), 0, 1, 1, 2, 1);
    dlg().Form_Load();
    OptionsDialog& d = dlg();
    EXPECT_EQ(d.snapshotPath->text(), QStringLiteral("/srv/shots"));
    EXPECT_FALSE(d.chkOverlay->isChecked());
    EXPECT_TRUE(d.chkScreenSaver->isChecked());
    EXPECT_TRUE(d.chkAutoPlay->isChecked());
    EXPECT_EQ(d.cmbWallpaperType->currentIndex(), 2);
    EXPECT_TRUE(d.optToClipboard->isChecked());
}

TEST_F(OptionsDialogTest, AnEmptyFolderBecomesTheDesktopFolderInMemoryOnly) {
    // The expected path comes from this lookup, so the test has no meaning if the lookup yields
    // nothing.
    LV_REQUIRE(!MainForm::instance().GetDesktopFolder().isEmpty(), "the desktop folder lookup");
    // With the file gone beforehand, its absence at the end proves that filling wrote nothing.
    QFile::remove(configFile());
    snapshotFolder.clear();
    dlg().Form_Load();
    EXPECT_EQ(snapshotFolder, env.homeDir + QStringLiteral("/Desktop"));
    EXPECT_EQ(dlg().snapshotPath->text(), snapshotFolder);
    EXPECT_FALSE(QFile::exists(configFile()));
}

TEST_F(OptionsDialogTest, OutOfRangeSettingsFromAHandEditedFileDoNotBreakTheDialog) {
    // Overlay 7, screen saver -1 and auto play 2 all count as on because they are not zero; target
    // 9 falls to the wallpaper button, and style 42, beyond the three entries, falls to entry 0.
    setSettings(QStringLiteral("English.ini"), QStringLiteral("/srv/shots"), 7, -1, 9, 42, 2);
    ASSERT_NO_THROW(dlg().Form_Load());
    OptionsDialog& d = dlg();
    EXPECT_TRUE(d.chkOverlay->isChecked());
    EXPECT_TRUE(d.chkScreenSaver->isChecked());
    EXPECT_TRUE(d.chkAutoPlay->isChecked());
    EXPECT_EQ(d.cmbWallpaperType->currentIndex(), 0);
    EXPECT_TRUE(d.optToDesktop->isChecked());
    // The negative side of the range: style -5 also gives entry 0, where passing it on unchanged
    // would leave the list without a selection.
    setSettings(QStringLiteral("English.ini"), QStringLiteral("/srv/shots"), 0, 0, 0, -5, 0);
    ASSERT_NO_THROW(dlg().Form_Load());
    EXPECT_EQ(d.cmbWallpaperType->currentIndex(), 0);
}

// ---- The language list ----

class LanguageListTest : public OptionsDialogTest {
protected:
    // The base set-up comes first because creating the main window already loads the dialog; the
    // language folder is emptied after that, so each test decides which files exist.
    void SetUp() override {
        OptionsDialogTest::SetUp();
        ASSERT_TRUE(fileListWorks());
        clearLanguages(env);
    }
    QStringList entries() {
        QStringList l;
        for (int i = 0; i < dlg().availableLanguages->count(); ++i) l << dlg().availableLanguages->itemText(i);
        return l;
    }
};

TEST_F(LanguageListTest, SelectsTheCurrentLanguage) {
    // Written in a different order from the one expected below: the list is sorted by name and
    // shows the names without their extension.
    writeLanguage(env, QStringLiteral("English.ini"), {});
    writeLanguage(env, QStringLiteral("Deutsch.ini"), {});
    writeLanguage(env, QStringLiteral("Francais.ini"), {});
    languageFile = QStringLiteral("Francais.ini");
    dlg().LoadLanguages();
    EXPECT_EQ(entries(), (QStringList{"Deutsch", "English", "Francais"}));
    EXPECT_EQ(dlg().availableLanguages->currentText(), QStringLiteral("Francais"));
    EXPECT_EQ(languageFile, QStringLiteral("Francais.ini"));
}

TEST_F(LanguageListTest, FallsBackToEnglishOrTheFirstEntry) {
    // A setting must match a file name exactly, extension included: "zulu.ini" and "Zulu.ini" both
    // miss "Zulu.INI". The selection then goes to English, or to the first entry if English is
    // absent.
    struct Case {
        const char* name;
        QStringList files;
        QString languageFile;
        QString selected;
    };
    const Case cases[] = {
        {"not in Lang", {"Deutsch.ini", "English.ini"}, "Klingon.ini", "English"},
        {"differs in case", {"Deutsch.ini", "English.ini", "Zulu.INI"}, "zulu.ini", "English"},
        {"upper-case extension", {"Deutsch.ini", "English.ini", "Zulu.INI"}, "Zulu.ini", "English"},
        {"empty setting", {"Deutsch.ini", "English.ini"}, "", "English"},
        {"no English", {"Deutsch.ini", "Zulu.ini"}, "Klingon.ini", "Deutsch"},
    };
    for (const Case& c : cases) {
        clearLanguages(env);
        for (const QString& f : c.files) writeLanguage(env, f, {});
        languageFile = c.languageFile;
        dlg().LoadLanguages();
        EXPECT_EQ(dlg().availableLanguages->count(), c.files.size()) << c.name;
        EXPECT_EQ(dlg().availableLanguages->currentText(), c.selected) << c.name;
        // Holds for the "no English" case too: the list shows Deutsch while memory says
        // English.ini, so the selection and the setting can differ until the dialog is confirmed.
        EXPECT_EQ(languageFile, QStringLiteral("English.ini")) << c.name;
    }
}

TEST_F(LanguageListTest, TheFallbackStaysInMemoryEvenWhenCancelled) {
    writeLanguage(env, QStringLiteral("English.ini"), {});
    // Names no existing file, so filling has to fall back; Cancel discards the dialog but does not
    // bring this name back.
    languageFile = QStringLiteral("Gone.ini");
    dlg().Form_Load();
    dlg().CancelButton_Click();
    EXPECT_EQ(languageFile, QStringLiteral("English.ini"));
}

TEST_F(LanguageListTest, AFileWithAnUpperCaseExtensionIsStoredByItsRealName) {
    // On a case-sensitive file system "Zulu.ini" would name no file: confirming stores
    // the name of the file that is there.
    writeLanguage(env, QStringLiteral("English.ini"), {});
    writeLanguage(env, QStringLiteral("Zulu.INI"), {});
    setSettings(QStringLiteral("English.ini"), QStringLiteral("/srv"), 1, 0, 0, 0, 0);
    dlg().Form_Load();
    // Entries are sorted, so English is 0 and Zulu is 1; the assertion that follows guards this
    // assumption.
    dlg().availableLanguages->setCurrentIndex(1);
    ASSERT_EQ(dlg().availableLanguages->currentText(), QStringLiteral("Zulu"));
    dlg().OKButton_Click();
    EXPECT_EQ(languageFile, QStringLiteral("Zulu.INI"));
}

TEST_F(LanguageListTest, LoadsWithoutAnyLanguageFile) {
    struct Case {
        const char* name;
        bool removeFolder;
    };
    for (const Case& c : {Case{"empty Lang", false}, Case{"no Lang", true}}) {
        clearLanguages(env);
        if (c.removeFolder) QDir(env.appDir + QStringLiteral("/Lang")).removeRecursively();
        // Unloading makes the next dlg() go through a complete load with the language folder in
        // its present state.
        OptionsDialog::unload();
        setSettings(QStringLiteral("Deutsch.ini"), QStringLiteral("/srv"), 1, 0, 0, 0, 0);
        // No explicit Form_Load is needed: this first access loads and fills the dialog, which is
        // why the language has already fallen back from Deutsch.ini below.
        ASSERT_NO_THROW(dlg()) << c.name;
        EXPECT_EQ(dlg().availableLanguages->count(), 0) << c.name;
        EXPECT_EQ(languageFile, QStringLiteral("English.ini")) << c.name;
        // Confirming stores the English language file: the texts take their defaults.
        dlg().OKButton_Click();
        EXPECT_EQ(languageFile, QStringLiteral("English.ini")) << c.name;
    }
}

// ---- Confirming ----

class ConfirmTest : public OptionsDialogTest {
protected:
    // Prepares what the different outcomes need: a second language to switch to, a disc in the
    // current drive for a restart, and a known set of values in both memory and controls. Filling
    // must follow setSettings, because the controls are read from memory.
    void SetUp() override {
        OptionsDialogTest::SetUp();
        ASSERT_TRUE(videoWindowWorks());
        ASSERT_TRUE(fileListWorks());
        clearLanguages(env);
        writeLanguage(env, QStringLiteral("English.ini"), {});
        writeLanguage(env, QStringLiteral("Deutsch.ini"), {QStringLiteral("032=Lautstaerke")});
        env.drives.insertVideoDisc('D', "FILM");
        currentDrive = QStringLiteral("D:");
        // The baseline that later checks compare with. Only overlay is on, so switching it off, or
        // switching the screen saver option on, is a real change.
        former = {QStringLiteral("English.ini"), env.homeDir + QStringLiteral("/Pictures"), 1, 0, 0, 0, 0};
        setSettings(former.languageFile, former.snapshotFolder, former.useOverlay, former.disableScreenSaver,
                    former.snapshotTarget, former.wallpaperStyle, former.autoPlay);
        dlg().Form_Load();
        env.modal.boxes.clear();
    }
    // Puts the fake player in the middle of a film. The assertion only leaves this helper, not the
    // calling test, when there is no stage.
    void play() {
        ASSERT_NE(env.stage(), nullptr);
        env.stage()->playing = true;
        env.stage()->position = 0.5f;
    }
    // Not playing but with a position of 0.5 is what sets a paused film apart from one that is
    // playing.
    void pause() {
        ASSERT_NE(env.stage(), nullptr);
        env.stage()->playing = false;
        env.stage()->position = 0.5f;
    }
    // Splits at the line feed only, so each line keeps its carriage return and expected values end
    // in "\r". The final line break yields an empty last piece, which is removed; seven written
    // lines therefore give exactly seven entries.
    QList<QByteArray> fileLines() {
        QList<QByteArray> lines = readFile(configFile()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // Compares all seven settings at once, so a partial take-over of the new values is caught as
    // well as a complete one.
    bool memoryHolds(const ConfigValues& v) {
        return languageFile == v.languageFile && snapshotFolder == v.snapshotFolder && useOverlay == v.useOverlay &&
               disableScreenSaver == v.disableScreenSaver && snapshotTarget == v.snapshotTarget &&
               wallpaperStyle == v.wallpaperStyle && autoPlay == v.autoPlay;
    }
    ConfigValues former;
};

TEST_F(ConfirmTest, WritesTheSevenLinesAndTakesTheValuesWhenNothingPlays) {
    OptionsDialog& d = dlg();
    d.availableLanguages->setCurrentIndex(d.availableLanguages->findText(QStringLiteral("Deutsch")));
    d.chkOverlay->setChecked(false);
    d.chkScreenSaver->setChecked(true);
    d.optToDesktop->click();
    d.cmbWallpaperType->setCurrentIndex(1);
    d.OKButton_Click();

    // Two text lines, then overlay 0, screen saver 1, target 2, style 1 and auto play 0. The bytes
    // are compared whole because the spaces around the numbers and the CRLF line ends belong to
    // the format.
    EXPECT_EQ(readFile(configFile()), QByteArray("Deutsch.ini\r\n") + former.snapshotFolder.toUtf8() +
                                          "\r\n 0 \r\n 1 \r\n 2 \r\n 1 \r\n 0 \r\n");
    EXPECT_TRUE(memoryHolds({QStringLiteral("Deutsch.ini"), former.snapshotFolder, 0, 1, 2, 1, 0}));
    EXPECT_EQ(restartQuestions(), 0);
    // OK only hides the dialog and keeps it loaded, unlike Cancel, which unloads it.
    EXPECT_TRUE(OptionsDialog::isLoaded());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(ConfirmTest, ChangesThatNeedNoRestartNeverAskWhilePlaying) {
    // Playing is the condition under which a question could appear at all; without it the count of
    // zero would prove nothing about these three settings.
    play();
    OptionsDialog& d = dlg();
    d.availableLanguages->setCurrentIndex(d.availableLanguages->findText(QStringLiteral("Deutsch")));
    d.cmbWallpaperType->setCurrentIndex(2);
    d.chkAutoPlay->setChecked(true);
    d.OKButton_Click();
    EXPECT_EQ(restartQuestions(), 0);
    EXPECT_EQ(languageFile, QStringLiteral("Deutsch.ini"));
    EXPECT_EQ(wallpaperStyle, 2);
    EXPECT_EQ(autoPlay, 1);
}

TEST_F(ConfirmTest, NothingChangedWhilePlayingAsksNothing) {
    play();
    dlg().OKButton_Click();
    EXPECT_EQ(restartQuestions(), 0);
    EXPECT_TRUE(memoryHolds(former));
}

TEST_F(ConfirmTest, EachRestartSettingAsksWhilePlayingAndNoKeepsMemory) {
    struct Case {
        const char* name;
        std::function<void(OptionsDialog&)> change;
    };
    const Case cases[] = {
        {"folder", [](OptionsDialog& d) { d.snapshotPath->setText(QStringLiteral("/srv/elsewhere")); }},
        {"folder in other case",
         [this](OptionsDialog& d) {
             // Picked with Browse: the same folder name in other letter case.
             const QString other = former.snapshotFolder.left(former.snapshotFolder.size() - 8) +
                                   QStringLiteral("PICTURES");
             // The folder is created first so that the path handed to the picker exists.
             QDir().mkpath(other);
             shellTestHooks().browseReplacement = [other](BROWSEINFOA&) { return makeItemListForPath(other); };
             d.snapshotsBrowse_Click();
             // Reset right here because this fixture has no TearDown that clears the global hook.
             shellTestHooks() = ShellTestHooks{};
             ASSERT_EQ(d.snapshotPath->text(), other);
         }},
        {"screen saver", [](OptionsDialog& d) { d.chkScreenSaver->setChecked(true); }},
        {"overlay", [](OptionsDialog& d) { d.chkOverlay->setChecked(false); }},
        {"target", [](OptionsDialog& d) { d.optToClipboard->click(); }},
    };
    for (const Case& c : cases) {
        // Memory is restored, playback set and the dialog refilled in each round, so one case's
        // edits cannot count as changes in the next.
        setSettings(former.languageFile, former.snapshotFolder, former.useOverlay, former.disableScreenSaver,
                    former.snapshotTarget, former.wallpaperStyle, former.autoPlay);
        play();
        dlg().Form_Load();
        // The language changes at the same time: with No it stays the former one too.
        dlg().availableLanguages->setCurrentIndex(dlg().availableLanguages->findText(QStringLiteral("Deutsch")));
        c.change(dlg());
        // Leaves only boxes from this confirmation; otherwise the count of one would fail from the
        // second case on.
        env.modal.boxes.clear();
        env.modal.answers = {vbNo};
        dlg().OKButton_Click();
        ASSERT_EQ(env.modal.boxes.size(), 1u) << c.name;
        EXPECT_EQ(env.modal.boxes[0].prompt, kRestartQuestion) << c.name;
        EXPECT_EQ(env.modal.boxes[0].buttons, vbYesNo | vbQuestion) << c.name;
        EXPECT_EQ(env.modal.boxes[0].title, QStringLiteral("Lumivue")) << c.name;
        EXPECT_TRUE(memoryHolds(former)) << c.name;
        // The file receives the new language although memory keeps the former one: answering No
        // holds back the values in memory, not the writing.
        EXPECT_EQ(fileLines().value(0), QByteArray("Deutsch.ini\r")) << c.name;
        EXPECT_FALSE(dlg().isVisible()) << c.name;
    }
}

TEST_F(ConfirmTest, NoThenReopeningShowsTheFormerValuesAndWritesThemBack) {
    play();
    dlg().chkScreenSaver->setChecked(true);
    env.modal.answers = {vbNo};
    dlg().OKButton_Click();
    // Index 3 is the fourth line, the screen saver setting, after language, folder and overlay.
    EXPECT_EQ(fileLines().value(3), QByteArray(" 1 \r"));
    // Filling reads memory, not the file. The file says 1 at this point but memory still says 0,
    // so the box comes up unchecked and the next OK puts 0 back into the file.
    dlg().Form_Load();
    EXPECT_FALSE(dlg().chkScreenSaver->isChecked());
    env.modal.answers = {vbNo};
    dlg().OKButton_Click();
    EXPECT_EQ(fileLines().value(3), QByteArray(" 0 \r"));
}

TEST_F(ConfirmTest, YesRestartsTheDiscOfTheCurrentDriveWithTheNewValues) {
    play();
    dlg().chkScreenSaver->setChecked(true);
    env.modal.answers = {vbYes};
    dlg().OKButton_Click();
    ASSERT_EQ(restartQuestions(), 1);
    ASSERT_NE(env.stage(), nullptr);
    // The size test comes first because last() must not be called on an empty list; on failure the
    // recorded player calls are printed.
    EXPECT_TRUE(env.stage()->playlist.size() >= 1 && env.stage()->playlist.last().startsWith(QStringLiteral("dvd://D:")))
        << env.stage()->calls.join(QLatin1Char('|')).toStdString();
    // The disc opening re-read the file.
    EXPECT_EQ(disableScreenSaver, 1);
}

TEST_F(ConfirmTest, PausedNeverAsksAndTakesTheValuesAtOnce) {
    pause();
    dlg().chkOverlay->setChecked(false);
    dlg().optToClipboard->click();
    // Remembers how many calls were recorded so far, so only those made by OK are searched for a
    // newly added target.
    const int callsBefore = env.stage()->calls.size();
    dlg().OKButton_Click();
    EXPECT_EQ(restartQuestions(), 0);
    EXPECT_EQ(useOverlay, 0);
    EXPECT_EQ(snapshotTarget, 1);
    // The paused film is left alone.
    EXPECT_EQ(env.stage()->calls.mid(callsBefore).filter(QStringLiteral("addTarget")).size(), 0);
}

TEST_F(ConfirmTest, AnUnwritableConfigurationFileDoesNotStopTheConfirmation) {
    // Any existing file has to go first, or the folder of the same name could not be created.
    QFile::remove(configFile());
    ASSERT_TRUE(QDir().mkpath(configFile()));  // a folder where the file should be
    dlg().chkOverlay->setChecked(false);
    ASSERT_NO_THROW(dlg().OKButton_Click());
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(env.modal.boxes[0].prompt.contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbExclamation);
    // The new value is taken into memory although it could not be saved, so it holds for the
    // running program.
    EXPECT_EQ(useOverlay, 0);
    EXPECT_FALSE(dlg().isVisible());
    // A failed write is only reported; the program must not be ended because of it.
    EXPECT_EQ(env.process.endCalls, 0);
}

TEST_F(ConfirmTest, AMissingConfigurationFileIsWrittenAnew) {
    QFile::remove(configFile());
    dlg().OKButton_Click();
    EXPECT_EQ(fileLines().size(), 7);
    EXPECT_TRUE(env.modal.boxes.empty());
}

// ---- Showing and closing the dialog ----

TEST_F(ConfirmTest, AfterClosingTheVolumeTextIsInTheChosenLanguage) {
    fakes::FakeSkinMovie* gui = env.skin(QStringLiteral("GUI.swf"));
    ASSERT_NE(gui, nullptr);
    MainForm::instance().volumeSlider->setValue(50);
    // Takes the place of a user: the fake calls it when the dialog would be shown modally, so the
    // menu handler carries on after Cancel.
    env.modal.onShowModal = [](QDialog* d) {
        auto* o = qobject_cast<OptionsDialog*>(d);
        ASSERT_NE(o, nullptr);
        o->CancelButton_Click();
    };
    // Moving the slider may have written the label already; clearing the record leaves exactly the
    // one write that follows closing.
    gui->writes.clear();
    MainForm::instance().optionsMenuCommand_Click();
    EXPECT_EQ(gui->var(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Volume 50"));
    EXPECT_EQ(gui->writes, QStringList{QStringLiteral("_level0.volumeText1.text=Volume 50")});

    // The second half depends on entry 032 of Deutsch.ini, written in SetUp, being found; it
    // supplies the word in "Lautstaerke 37".
    LV_REQUIRE(languageLookupWorks(env), "the text lookup");
    env.modal.onShowModal = [](QDialog* d) {
        auto* o = qobject_cast<OptionsDialog*>(d);
        o->availableLanguages->setCurrentIndex(o->availableLanguages->findText(QStringLiteral("Deutsch")));
        o->OKButton_Click();
    };
    MainForm::instance().volumeSlider->setValue(37);
    MainForm::instance().optionsMenuCommand_Click();
    EXPECT_EQ(gui->var(QStringLiteral("_level0.volumeText1.text")), QStringLiteral("Lautstaerke 37"));
}

TEST_F(OptionsDialogTest, ClosingUnloadsTheAboutBoxAndRelabels) {
    env.modal.onShowModal = [](QDialog* d) { qobject_cast<OptionsDialog*>(d)->OKButton_Click(); };
    // Becomes null when that About box is destroyed, which tells the old object from a newly
    // loaded one, something isLoaded() alone cannot do.
    QPointer<AboutForm> before = &AboutForm::instance();
    MainForm::instance().optionsMenuCommand_Click();
    // Deletion is deferred, so without this the old box would still exist at the next check.
    flushDeferredDeletes();
    EXPECT_TRUE(before.isNull());  // unloaded, then loaded afresh by the language step
    EXPECT_TRUE(AboutForm::isLoaded());
    EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("&OK"));
    // The design caption is "OK" without the ampersand, so "&OK" shows that the language step has
    // run on the dialog.
    EXPECT_EQ(dlg().OKButton->text(), QStringLiteral("&OK"));
}

TEST_F(ConfirmTest, CancelUnloadsAndTheNextTouchGivesTheDesignState) {
    // Together with the disc in D: this makes at least two list entries, so a later count of one
    // can only come from a new instance.
    env.drives.insertVideoDisc('E', "OTHER");
    dlg().fileMenu_Click();
    // Taken now because Cancel unloads the dialog and the next dlg() would give the new object's
    // list.
    const size_t items = dlg().dvdsList.size();
    // A caption found neither in the design nor in the language files used here, so if it
    // survived, the old instance would have been reused.
    dlg().OKButton->setText(QStringLiteral("&Oui"));
    dlg().chkScreenSaver->setChecked(true);
    QPointer<OptionsDialog> old = &dlg();

    dlg().CancelButton_Click();
    EXPECT_FALSE(OptionsDialog::isLoaded());
    EXPECT_TRUE(memoryHolds(former));  // nothing taken
    flushDeferredDeletes();
    EXPECT_TRUE(old.isNull());

    OptionsDialog& fresh = dlg();
    EXPECT_EQ(fresh.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(fresh.CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Options"));
    // Filled from memory, where the setting is still 0 because Cancel took nothing.
    EXPECT_FALSE(fresh.chkScreenSaver->isChecked());
    EXPECT_GE(items, 2u);
    // The list is back to its single placeholder although two discs are inserted: it is only
    // filled by fileMenu_Click, which has not run on this instance.
    ASSERT_EQ(fresh.dvdsList.size(), 1u);
    EXPECT_EQ(fresh.dvdsList[0]->text(), QStringLiteral("<No DVD drives were found>"));
}

TEST_F(OptionsDialogTest, EscAndTheCloseBoxCancelToo) {
    for (int way = 0; way < 2; ++way) {
        OptionsDialog& d = dlg();
        d.show();
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent straight to the dialog, so the test does not depend on keyboard focus or an
            // active window.
            QApplication::sendEvent(&d, &esc);
        } else {
            d.close();
        }
        EXPECT_FALSE(OptionsDialog::isLoaded()) << way;
        // Completes the destruction of this round's dialog before the next round loads another.
        flushDeferredDeletes();
    }
}

TEST_F(OptionsDialogTest, TheCancelButtonsOwnClickUnloadsSafely) {
    // Kept as a guarded pointer because dlg() would load a new dialog after the unload instead of
    // showing what became of this one.
    QPointer<OptionsDialog> old = &dlg();
    dlg().show();
    dlg().CancelButton->click();  // the signal runs inside the button's own handling
    EXPECT_FALSE(OptionsDialog::isLoaded());
    EXPECT_FALSE(old.isNull());  // destroyed only once back in the event loop
    flushDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

}  // namespace

namespace {

// The real modal loop: the dialog unloads itself from inside its own exec().
TEST_F(OptionsDialogTest, CancelInsideTheRealModalLoopUnloadsSafely) {
    auto qtModal = makeQtModal();
    ASSERT_NE(qtModal, nullptr);
    // Works on a copy of the installed services and swaps only the modal part, so the other fakes
    // stay in use.
    Services s = sys();
    s.modal = qtModal.get();
    installServices(s);
    QPointer<OptionsDialog> shown = &dlg();
    // A zero timer fires once an event loop runs, here the dialog's own modal loop started by the
    // menu command below. The click therefore comes from inside exec(), and it must be queued
    // beforehand because that command blocks until the dialog closes.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(shown);
        shown->CancelButton->click();
    });
    MainForm::instance().optionsMenuCommand_Click();
    flushDeferredDeletes();
    EXPECT_TRUE(shown.isNull());
    ASSERT_TRUE(OptionsDialog::isLoaded());  // loaded again by the language step
    // The design caption has no ampersand, so this is a new instance that the language step has
    // already relabelled.
    EXPECT_EQ(dlg().CancelButton->text(), QStringLiteral("&Cancel"));

    // The About box's OK inside its own modal loop.
    QPointer<AboutForm> about;
    QTimer::singleShot(0, [&] {
        // Looked up only when the timer fires, while the box is shown, so the pointer refers to
        // the very object whose modal loop is running.
        about = &AboutForm::instance();
        ASSERT_TRUE(about->isVisible());
        about->cmdOK->click();
    });
    dlg().aboutMenu_Click();
    flushDeferredDeletes();
    EXPECT_TRUE(about.isNull());
    EXPECT_FALSE(AboutForm::isLoaded());
    // The fake goes back in before qtModal is destroyed at the end of the test; otherwise the
    // installed services would keep a pointer to a dead object.
    s.modal = &env.modal;
    installServices(s);
}

}  // namespace
