// Confirming and cancelling the options dialog: what happens in which order, and what
// Cancel leaves alone.
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"

using namespace lv;
using namespace lv::optionstest;

namespace {

// Pins down the sequence of effects behind OK and the lack of effects behind Cancel. SetUp creates
// the main window, leaves a single language file, puts known values into the settings globals and
// fills the dialog from them, so a test edits controls and then calls a handler. Results are read
// from the globals, the recorded message boxes and the file on disk.
class OptionsConfirmOrderTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;

    void SetUp() override {
        MainForm::instance();
        ASSERT_TRUE(videoWindowWorks());
        ASSERT_TRUE(fileListWorks());
        clearLanguages(env);
        writeLanguage(env, QStringLiteral("English.ini"), {});
        formerFolder = env.homeDir + QStringLiteral("/Pictures");
        setSettings(QStringLiteral("English.ini"), formerFolder, 1, 0, 0, 0, 0);
        dlg().Form_Load();
        // Boxes recorded during set-up are dropped, so a test can count its own from zero.
        env.modal.boxes.clear();
    }
    OptionsDialog& dlg() { return OptionsDialog::instance(); }
    QString configFile() const { return env.appDir + QStringLiteral("/Config.cfg"); }

    QString formerFolder;
};

TEST_F(OptionsConfirmOrderTest, TheOptionListIsRebuiltBeforeMemoryTakesTheNewValues) {
    // A marker entry: if OK kept or extended the old list, the size and positions checked below
    // would not fit.
    vlcOptions = QStringList{QStringLiteral("stale")};
    dlg().snapshotPath->setText(QStringLiteral("/srv/new"));
    dlg().chkOverlay->setChecked(false);
    dlg().OKButton_Click();  // nothing plays: memory takes the values at once
    EXPECT_EQ(snapshotFolder, QStringLiteral("/srv/new"));
    EXPECT_EQ(useOverlay, 0);
    // The list was built anew, from the values memory held before.
    ASSERT_EQ(vlcOptions.size(), 10);
    // The check box is already off here, but memory still held 1 when the list was built, so
    // "overlay" is present.
    EXPECT_EQ(vlcOptions[1], QStringLiteral("overlay"));
    EXPECT_EQ(vlcOptions[2], QStringLiteral("snapshot-path=") + formerFolder);
}

TEST_F(OptionsConfirmOrderTest, TheDialogIsHiddenBeforeTheRestartQuestion) {
    env.stage()->playing = true;
    env.stage()->position = 0.5f;
    dlg().show();
    dlg().chkScreenSaver->setChecked(true);
    // Starts as true, so the final check also fails if the callback never runs.
    bool visibleWhileAsked = true;
    env.modal.whileBoxShown = [&] { visibleWhileAsked = dlg().isVisible(); };
    env.modal.answers = {vbNo};
    dlg().OKButton_Click();
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_EQ(env.modal.boxes[0].buttons, vbYesNo | vbQuestion);
    EXPECT_FALSE(visibleWhileAsked);
}

TEST_F(OptionsConfirmOrderTest, CancellingWritesNothingToTheConfigurationFile) {
    struct Case {
        const char* name;
        bool fileThere;
        std::function<void(OptionsDialog&)> cancel;
    };
    const Case cases[] = {
        {"Cancel", true, [](OptionsDialog& d) { d.CancelButton_Click(); }},
        {"close box", true, [](OptionsDialog& d) { d.close(); }},
        {"Cancel, no file", false, [](OptionsDialog& d) { d.CancelButton_Click(); }},
    };
    // Differs from memory in language and folder, so writing either memory or the edited controls
    // would change these bytes.
    const QByteArray file = "Deutsch.ini\r\n/srv/kept\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
    for (const Case& c : cases) {
        QFile::remove(configFile());
        if (c.fileThere) writeFile(configFile(), file);
        OptionsDialog& d = dlg();
        d.Form_Load();
        d.show();
        d.chkScreenSaver->setChecked(true);
        d.optToClipboard->click();
        c.cancel(d);
        // Finishes the pending destruction first, so a write made while the dialog is destroyed
        // would be noticed too.
        flushDeferredDeletes();
        EXPECT_EQ(QFile::exists(configFile()), c.fileThere) << c.name;
        EXPECT_EQ(readFile(configFile()), c.fileThere ? file : QByteArray()) << c.name;
    }
}

}  // namespace
