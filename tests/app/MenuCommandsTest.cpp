// The menu commands (help, About, Full Screen, Exit), the language applied to the menus
// and dialogs, and the About box.
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "app/AboutForm.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"

using namespace lv;
using namespace lv::optionstest;

namespace {

// Drives the menu commands, the applied language and the About box against a FakeEnv that records
// shell calls, message boxes and modal dialogs. Tests set globals such as languageFile, call a
// click handler or ApplyLanguage directly, then read the records or the widgets' texts. The dialog
// and the About box are singletons whose instance() loads them on demand, so a test that wants
// freshly loaded texts calls unload() first, and one that asks whether a command loaded a form
// calls isLoaded() before instance(). The language and About fixtures further down inherit this
// set-up.
class MenuCommandsTest : public ::testing::Test {
protected:
    // A member, so it is constructed before SetUp loads the main form and destroyed only after the
    // test body has ended.
    fakes::FakeEnv env;
    void SetUp() override { MainForm::instance(); }
    // Looked up at each call instead of being kept, because some tests unload the dialog and a
    // stored reference would then dangle.
    OptionsDialog& dlg() { return OptionsDialog::instance(); }
};

// ---- How to use ----

TEST_F(MenuCommandsTest, TheHelpFileOfTheLanguageOpensMaximized) {
    // The help file takes its base name from the language file: English.ini leads to English.chm
    // in the application folder.
    languageFile = QStringLiteral("English.ini");
    // Drops whatever was recorded while the forms loaded, so that the single call examined below
    // is the help command's own.
    env.shell.calls.clear();
    dlg().howToUseMenu_Click();
    ASSERT_EQ(env.shell.calls.size(), 1u);
    const auto& call = env.shell.calls[0];
    EXPECT_EQ(call.file, (env.appDir + QStringLiteral("/English.chm")).toStdString());
    EXPECT_EQ(call.verb, "");
    EXPECT_EQ(call.parameters, "");
    EXPECT_EQ(call.directory, "");
    EXPECT_EQ(call.show, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(env.modal.boxes.empty());
}

// Two roads lead to the message: the shell is asked and answers 32 or less, or the language file's
// name is refused and the shell is not asked at all. The rows with 32 and 33 sit on either side of
// the shell's success limit.
TEST_F(MenuCommandsTest, AHelpFileThatCannotBeOpenedOrNamedShowsTheMessage) {
    struct Case {
        const char* name;
        QString languageFile;
        intptr_t shellResult;
        bool shellCalled;
    };
    // The refused names carry the result 42, which would count as a success. If such a name did
    // reach the shell, the call count would be 1 and no message would appear, so the row fails on
    // both checks.
    const Case cases[] = {
        {"shell finds no file", QStringLiteral("Deutsch.ini"), 2, true},
        {"shell returns 32", QStringLiteral("Deutsch.ini"), 32, true},
        {"shell succeeds with 33", QStringLiteral("Deutsch.ini"), 33, true},
        {"three characters", QStringLiteral("a.i"), 42, false},
        {"empty", QString(), 42, false},
        {"a folder part", QStringLiteral("../../x.ini"), 42, false},
    };
    for (const Case& c : cases) {
        languageFile = c.languageFile;
        env.shell.result = c.shellResult;
        // The cases share one environment, so both records are emptied before each click;
        // otherwise the counts would add up from row to row.
        env.shell.calls.clear();
        env.modal.boxes.clear();
        ASSERT_NO_THROW(dlg().howToUseMenu_Click()) << c.name;
        EXPECT_EQ(env.shell.calls.size(), c.shellCalled ? 1u : 0u) << c.name;
        // Only the row with 33 gets in here. The rows with 42 have shellCalled false and go on to
        // the message checks.
        if (c.shellResult > 32 && c.shellCalled) {
            EXPECT_TRUE(env.modal.boxes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(env.modal.boxes.size(), 1u) << c.name;
        EXPECT_EQ(env.modal.boxes[0].prompt, QStringLiteral("Can't find the help file.")) << c.name;
        EXPECT_EQ(env.modal.boxes[0].title, QStringLiteral("Error")) << c.name;
        EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical) << c.name;
    }
}

TEST_F(MenuCommandsTest, TheHelpMessageIsInTheChosenLanguage) {
    // The German texts below can come only from a working lookup, so that is established before
    // anything is compared.
    LV_REQUIRE(languageLookupWorks(env), "the text lookup");
    // Keys are matched as texts, not as numbers: 010 is the title of the error message here, while
    // EveryKeyGoesToItsControl uses 10 for the File menu.
    writeLanguage(env, QStringLiteral("Deutsch.ini"),
                  {QStringLiteral("019=Hilfedatei nicht gefunden."), QStringLiteral("010=Fehler")});
    languageFile = QStringLiteral("Deutsch.ini");
    env.shell.result = 2;
    dlg().howToUseMenu_Click();
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_EQ(env.modal.boxes[0].prompt, QStringLiteral("Hilfedatei nicht gefunden."));
    EXPECT_EQ(env.modal.boxes[0].title, QStringLiteral("Fehler"));
    // The language decides the file as well as the message: the failed attempt was made with
    // Deutsch.chm.
    EXPECT_EQ(env.shell.calls.back().file, (env.appDir + QStringLiteral("/Deutsch.chm")).toStdString());
}

// Looks at the real build output, so it uses no fixture. LUMIVUE_APP_DIR has to be a string
// literal, because it is joined to the file name at compile time.
TEST(HelpFile, TheBuiltApplicationFolderHoldsACompiledEnglishHelpFile) {
    QFile f(QStringLiteral(LUMIVUE_APP_DIR "/English.chm"));
    ASSERT_TRUE(f.exists()) << "the build makes English.chm";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A file shorter than four bytes yields a shorter array and fails here too, so an empty
    // placeholder does not pass.
    EXPECT_EQ(f.read(4), QByteArray("ITSF"));  // the compiled HTML help signature
}

// ---- About, Full Screen, Exit ----

TEST_F(MenuCommandsTest, AboutShowsTheBoxModallyWithTheDialogsIcon) {
    // A painted pixmap gives the dialog an icon with a cache key of its own. Two null icons would
    // both have the key 0, and the comparison at the end would prove nothing.
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    dlg().setWindowIcon(QIcon(pm));
    QDialog* shown = nullptr;
    // The fake passes the modally shown dialog to this hook; shown stays null if the command shows
    // nothing that way.
    env.modal.onShowModal = [&](QDialog* d) { shown = d; };
    dlg().aboutMenu_Click();
    EXPECT_EQ(env.modal.modalCount, 1);
    // Has to come before the next line, since instance() would load the box itself and hide that
    // the command had not.
    ASSERT_TRUE(AboutForm::isLoaded());
    EXPECT_EQ(shown, &AboutForm::instance());
    EXPECT_EQ(AboutForm::instance().windowIcon().cacheKey(), dlg().windowIcon().cacheKey());
}

TEST_F(MenuCommandsTest, ExitUnloadsAndEnds) {
    dlg().exitCommand_Click();
    // At least one end call is required; the exact number is left open.
    EXPECT_GE(env.process.endCalls, 1);
    // Forms dropped during the exit are deleted later through the event loop; this runs those
    // deletions while env still exists.
    flushDeferredDeletes();
}

TEST_F(MenuCommandsTest, ExitFromTheDialogsOwnMenuLeavesNoDanglingDialog) {
    LV_REQUIRE(videoWindowWorks(), "the video window");
    // QPointer becomes null when its object is destroyed, so the test can tell an unloaded dialog
    // from a deleted one without touching freed memory.
    QPointer<OptionsDialog> d = &dlg();
    d->exitCommand_Click();
    // The video window's unload routine unloaded the dialog from inside its own command.
    EXPECT_FALSE(OptionsDialog::isLoaded());
    // Unloaded, yet still alive: the command is a method of this very object, and an immediate
    // delete would pull it away from under the running call.
    EXPECT_FALSE(d.isNull());
    flushDeferredDeletes();
    EXPECT_TRUE(d.isNull());
}

TEST_F(MenuCommandsTest, FullScreenTogglesTheVideoControl) {
    LV_REQUIRE(videoWindowWorks(), "the video window");
    // The whole list is compared below, so calls made while the window loaded have to go first.
    env.stage()->calls.clear();
    dlg().fullScreenMenu_Click();
    // Both variables carry the same value, the key setting first and the key press second.
    // Comparing full lists also fixes this order and rules out further calls.
    EXPECT_EQ(env.stage()->calls, (QStringList{"setVariable key-fullscreen 102", "setVariable key-pressed 102"}));
}

// ---- Applying the language ----

class ApplyLanguageTest : public MenuCommandsTest {
protected:
    // Every menu caption, in menu order.
    QStringList menuTexts() {
        OptionsDialog& d = dlg();
        // Every menu pointer is dereferenced unchecked, so callers assert that fileMenu is not
        // null beforehand. The order matters, as the expected lists are compared position by
        // position.
        return {d.fileMenu->title(), d.openMenu->title(),     d.exitCommand->text(),  d.editMenu->title(),
                d.toolsMenu->title(), d.optionsMenuCommand->text(), d.helpMenu->title(), d.howToUseMenu->text(),
                d.aboutMenu->text(), d.fullScreenMenu->text()};
    }
    // The texts expected when no translation is found: the two caption globals, the menus, the
    // About button and the dialog's own controls. An ASSERT that fails here leaves only this
    // helper, not the test that called it.
    void checkDefaults() {
        OptionsDialog& d = dlg();
        EXPECT_EQ(okCaption, QStringLiteral("&OK"));
        EXPECT_EQ(cancelCaption, QStringLiteral("&Cancel"));
        ASSERT_NE(d.fileMenu, nullptr);
        EXPECT_EQ(menuTexts(), (QStringList{"&File", "&Open", "E&xit", "&Edit", "&Tools", "&Options", "&Help",
                                            "&How To Use?", "&About", "Full Screen"}));
        EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("&OK"));
        EXPECT_EQ(d.OKButton->text(), QStringLiteral("&OK"));
        EXPECT_EQ(d.CancelButton->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Options"));
        EXPECT_EQ(d.languageFrame->title(), QStringLiteral("Language"));
        EXPECT_EQ(d.languageLabel->text(), QStringLiteral("Select Language:"));
    }
};

TEST_F(ApplyLanguageTest, WithoutALanguageFileTheDefaultsWinOverTheDesignCaptions) {
    // A loaded form could already carry applied captions; after unloading, the next access builds
    // it with its design captions.
    OptionsDialog::unload();
    AboutForm::unload();
    // The design captions first.
    OptionsDialog& d = dlg();
    EXPECT_EQ(d.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d.languageLabel->text(), QStringLiteral("Select Language"));
    ASSERT_NE(d.openMenu, nullptr);
    EXPECT_EQ(d.openMenu->title(), QStringLiteral("&Open DVD"));
    EXPECT_EQ(d.howToUseMenu->text(), QStringLiteral("&How to use?"));
    // Loading the dialog has not brought in the About box.
    EXPECT_FALSE(AboutForm::isLoaded());

    // Two ways of having no translation: no name at all, and a name without a file. The second
    // round meets windows that already show the defaults and must leave them so.
    for (const QString& lang : {QString(), QStringLiteral("Missing.ini")}) {
        languageFile = lang;
        MainForm::instance().ApplyLanguage();
        checkDefaults();
    }
}

TEST_F(ApplyLanguageTest, LoadsBothWindowsAndLeavesThemHidden) {
    OptionsDialog::unload();
    AboutForm::unload();
    MainForm::instance().ApplyLanguage();
    // Both questions come before dlg() and instance() are used, because those would load the
    // windows themselves.
    EXPECT_TRUE(OptionsDialog::isLoaded());
    EXPECT_TRUE(AboutForm::isLoaded());
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_FALSE(AboutForm::instance().isVisible());
}

TEST_F(ApplyLanguageTest, CancelWithoutOkGivesALocalizedCancelAndEnglishOkButtons) {
    LV_REQUIRE(languageLookupWorks(env), "the text lookup");
    // Fallback works key by key. With only 04 present, Cancel is translated while both OK buttons
    // get the default "&OK", not the design caption "OK".
    writeLanguage(env, QStringLiteral("Deutsch.ini"), {QStringLiteral("04=&Abbrechen")});
    languageFile = QStringLiteral("Deutsch.ini");
    MainForm::instance().ApplyLanguage();
    EXPECT_EQ(dlg().CancelButton->text(), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(dlg().OKButton->text(), QStringLiteral("&OK"));
    EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("&OK"));
}

TEST_F(ApplyLanguageTest, EveryKeyGoesToItsControl) {
    LV_REQUIRE(languageLookupWorks(env), "the text lookup");
    // All the values differ, so a key sent to the wrong control shows up. Even the two Options
    // texts do: 31 is the menu command "&Optionen", 70 the window title "Optionen". Key 03 reaches
    // three places: okCaption and the OK button of each window.
    writeLanguage(env, QStringLiteral("Deutsch.ini"),
                  {"03=&Ja", "04=&Nein", "10=&Datei", "11=&Oeffnen", "12=&Beenden", "20=&Bearbeiten", "30=E&xtras",
                   "31=&Optionen", "40=&Hilfe", "41=&Anleitung", "43=&Info", "70=Optionen", "71=Sprache",
                   "72=Sprache waehlen:"});
    languageFile = QStringLiteral("Deutsch.ini");
    MainForm::instance().ApplyLanguage();
    OptionsDialog& d = dlg();
    EXPECT_EQ(okCaption, QStringLiteral("&Ja"));
    EXPECT_EQ(cancelCaption, QStringLiteral("&Nein"));
    EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(d.OKButton->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("&Nein"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Optionen"));
    EXPECT_EQ(d.languageFrame->title(), QStringLiteral("Sprache"));
    EXPECT_EQ(d.languageLabel->text(), QStringLiteral("Sprache waehlen:"));
    ASSERT_NE(d.fileMenu, nullptr);
    // Full Screen keeps its English text, as none of the keys written above translates it.
    EXPECT_EQ(menuTexts(), (QStringList{"&Datei", "&Oeffnen", "&Beenden", "&Bearbeiten", "E&xtras", "&Optionen",
                                        "&Hilfe", "&Anleitung", "&Info", "Full Screen"}));
}

TEST_F(ApplyLanguageTest, ConfirmingANewLanguageRelabelsRightAfterTheDialogCloses) {
    LV_REQUIRE(languageLookupWorks(env) && fileListWorks(), "the text lookup and the file list");
    // English.ini is written without entries, so a German text seen later must come from the newly
    // chosen file.
    writeLanguage(env, QStringLiteral("English.ini"), {});
    writeLanguage(env, QStringLiteral("Deutsch.ini"), {"41=&Anleitung", "43=&Info", "70=Optionen", "03=&Ja"});
    languageFile = QStringLiteral("English.ini");
    snapshotFolder = env.homeDir;
    // Run again by hand so that the dialog picks up the settings and language files prepared just
    // above.
    dlg().Form_Load();
    // Plays the user while the dialog is modal: it selects the entry, listed without its .ini
    // ending, and confirms. The hook works on the window it is handed, as the labels are renewed
    // only after the dialog has closed.
    env.modal.onShowModal = [](QDialog* w) {
        auto* o = qobject_cast<OptionsDialog*>(w);
        o->availableLanguages->setCurrentIndex(o->availableLanguages->findText(QStringLiteral("Deutsch")));
        o->OKButton_Click();
    };
    MainForm::instance().optionsMenuCommand_Click();
    EXPECT_EQ(dlg().windowTitle(), QStringLiteral("Optionen"));
    EXPECT_EQ(dlg().OKButton->text(), QStringLiteral("&Ja"));
    ASSERT_NE(dlg().howToUseMenu, nullptr);
    EXPECT_EQ(dlg().howToUseMenu->text(), QStringLiteral("&Anleitung"));
    EXPECT_EQ(dlg().aboutMenu->text(), QStringLiteral("&Info"));
    // The About box was loaded afresh in the new language.
    EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("&Ja"));
}

// ---- The About box ----

class AboutBoxTest : public MenuCommandsTest {};

// Compared character for character with the label, so a change to the form's description has to be
// repeated here.
const QString kDescription = QStringLiteral(
    "Use this easy-to-use application to easily and effectively extract or capture images from your favorite "
    "DVD-Video discs. You can extract one image while playing your favorite movie ad also you can extract a "
    "portion of the DVD-Video.");

TEST_F(AboutBoxTest, ShowsTheEnglishTextsWithoutALanguageFile) {
    languageFile = QStringLiteral("Missing.ini");
    AboutForm::unload();
    AboutForm& a = AboutForm::instance();
    EXPECT_EQ(a.windowTitle(), QStringLiteral("About Lumivue"));
    EXPECT_EQ(a.lblTitle->text(), QStringLiteral("Lumivue"));
    EXPECT_EQ(a.lblVersion->text(), QStringLiteral("Version 1.0.0.1"));
    EXPECT_EQ(a.lblDescription->text(), kDescription);
    EXPECT_EQ(a.KivLabel1->text(), QStringLiteral(LUMIVUE_WEB_ADDRESS));
    EXPECT_EQ(a.KivLabel2->text(), QStringLiteral(LUMIVUE_MAIL_ADDRESS));
    // No ampersand: loading alone gives the design caption, and "&OK" appears only once
    // ApplyLanguage has run.
    EXPECT_EQ(a.cmdOK->text(), QStringLiteral("OK"));
    EXPECT_TRUE(a.cmdOK->isDefault());
    EXPECT_EQ(a.size(), QSize(382, 237));
    EXPECT_EQ(a.lblDescription->geometry(), QRect(72, 80, 265, 81));
    EXPECT_EQ(a.KivLabel1->palette().color(QPalette::WindowText), QColor(128, 128, 255));
    EXPECT_TRUE(a.KivLabel1->font().underline());
    EXPECT_EQ(a.KivLabel2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_DOUBLE_EQ(a.lblTitle->font().pointSizeF(), 8.25);
    EXPECT_EQ(a.cmdOK->palette().color(QPalette::Button), QColor(192, 0, 0));
    EXPECT_EQ(a.palette().color(QPalette::Window), QColor(0, 0, 0));
}

TEST_F(AboutBoxTest, TheVersionLineHasAZeroInTheThirdPlace) {
    // Three different non-zero numbers, so a swapped part or a misplaced zero would show. They are
    // set before the box is loaded, since loading builds the line: 12, 3 and 45 give 12.3.0.45.
    env.process.major = 12;
    env.process.minor = 3;
    env.process.revision = 45;
    AboutForm::unload();
    EXPECT_EQ(AboutForm::instance().lblVersion->text(), QStringLiteral("Version 12.3.0.45"));
}

TEST_F(AboutBoxTest, ReloadingTakesTheCurrentLanguage) {
    LV_REQUIRE(languageLookupWorks(env), "the text lookup");
    // The keys hold only the words. The program name follows 51 and the version number follows 52,
    // so "Ueber" becomes "Ueber Lumivue".
    writeLanguage(env, QStringLiteral("Deutsch.ini"), {"51=Ueber", "52=Fassung", "53=Bilder von DVDs."});
    languageFile = QStringLiteral("Deutsch.ini");
    AboutForm::unload();
    AboutForm& a = AboutForm::instance();
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Ueber Lumivue"));
    EXPECT_EQ(a.lblVersion->text(), QStringLiteral("Fassung 1.0.0.1"));
    EXPECT_EQ(a.lblDescription->text(), QStringLiteral("Bilder von DVDs."));
}

TEST_F(AboutBoxTest, TheLinksOpenTheAddressAndTheMailProgram) {
    AboutForm& a = AboutForm::instance();
    env.shell.calls.clear();
    env.shell.result = 2;  // a failure is dropped without a word
    a.KivLabel1_Click();
    a.KivLabel2_Click();
    ASSERT_EQ(env.shell.calls.size(), 2u);
    EXPECT_EQ(env.shell.calls[0].verb, "open");
    EXPECT_EQ(env.shell.calls[0].file, LUMIVUE_WEB_ADDRESS);
    EXPECT_EQ(env.shell.calls[0].show, SW_SHOWNORMAL);
    // The mailto: prefix turns the address into a link that the shell gives to the mail program.
    EXPECT_EQ(env.shell.calls[1].file, std::string("mailto:") + LUMIVUE_MAIL_ADDRESS);
    EXPECT_EQ(env.shell.calls[1].show, SW_SHOWNORMAL);
    // The same result 2 brings up a message for the help file, but none for a link.
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(AboutBoxTest, ClickingALinkLabelOpensIt) {
    AboutForm& a = AboutForm::instance();
    a.show();
    env.shell.calls.clear();
    const QPoint p = a.KivLabel2->rect().center();
    // For a press the pressed button is part of the button state; for the release below it is not,
    // hence NoButton there.
    QMouseEvent press(QEvent::MouseButtonPress, p, a.KivLabel2->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, a.KivLabel2->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(a.KivLabel2, &press);
    QApplication::sendEvent(a.KivLabel2, &release);
    // Press and release together make one click, so exactly one call is expected.
    ASSERT_EQ(env.shell.calls.size(), 1u);
    EXPECT_EQ(env.shell.calls[0].file, std::string("mailto:") + LUMIVUE_MAIL_ADDRESS);
}

TEST_F(AboutBoxTest, OkUnloadsAndTheNextLoadReadsOkAgain) {
    MainForm::instance().ApplyLanguage();
    EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("&OK"));
    QPointer<AboutForm> old = &AboutForm::instance();
    old->show();
    old->cmdOK->click();
    // Unloading shows at once, while the object itself goes only when the deferred deletes run.
    EXPECT_FALSE(AboutForm::isLoaded());
    flushDeferredDeletes();
    EXPECT_TRUE(old.isNull());
    // A new box starts again from the design caption; the "&OK" applied earlier lived only in the
    // deleted one.
    EXPECT_EQ(AboutForm::instance().cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(AboutForm::instance().lblVersion->text(), QStringLiteral("Version 1.0.0.1"));

    // Esc and the close box unload it too.
    AboutForm::instance().show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&AboutForm::instance(), &esc);
    EXPECT_FALSE(AboutForm::isLoaded());
    AboutForm::instance().show();
    AboutForm::instance().close();
    EXPECT_FALSE(AboutForm::isLoaded());
    flushDeferredDeletes();
}

}  // namespace
