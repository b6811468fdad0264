// Enter in the options dialog: a command button with the focus takes it, the OK button
// takes it from any other control.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"
#include "platform/ShellBrowse.h"

using namespace lv;
using namespace lv::optionstest;

namespace {

// Sends one Return key press to a control of the options dialog and reads the outcome from three
// traces: whether Config.cfg exists, how often the folder picker was asked for, and whether the
// dialog is still loaded. The rows of a table pair a control with the expected outcome, and one
// test body runs once per row. The fixture replaces the picker by a counter, so a row can't hang
// on a real window, and takes the hook out again afterwards.
enum class Outcome { Confirmed, Cancelled, Browsed };

struct EnterCase {
    const char* focus;
    // A function, not a pointer: the table is built before there is a dialog, so the control is
    // looked up once the test has one.
    QWidget* (*widget)(OptionsDialog&);
    Outcome outcome;
};

const EnterCase kEnterCases[] = {
    {"OKButton", [](OptionsDialog& d) -> QWidget* { return d.OKButton; }, Outcome::Confirmed},
    {"CancelButton", [](OptionsDialog& d) -> QWidget* { return d.CancelButton; }, Outcome::Cancelled},
    {"snapshotsBrowse", [](OptionsDialog& d) -> QWidget* { return d.snapshotsBrowse; }, Outcome::Browsed},
    {"chkOverlay", [](OptionsDialog& d) -> QWidget* { return d.chkOverlay; }, Outcome::Confirmed},
    {"optToFile", [](OptionsDialog& d) -> QWidget* { return d.optToFile; }, Outcome::Confirmed},
    {"snapshotPath", [](OptionsDialog& d) -> QWidget* { return d.snapshotPath; }, Outcome::Confirmed},
    {"availableLanguages", [](OptionsDialog& d) -> QWidget* { return d.availableLanguages; }, Outcome::Confirmed},
};

class OptionsEnterKey : public ::testing::TestWithParam<EnterCase> {
protected:
    fakes::FakeEnv env;
    int pickerShown = 0;

    void SetUp() override {
        MainForm::instance();
        // The hook captures this fixture, so it must not outlive it; TearDown resets the hooks for
        // that reason.
        shellTestHooks().browseReplacement = [this](BROWSEINFOA&) -> LPITEMIDLIST {
            ++pickerShown;
            return nullptr;  // the user cancels the picker
        };
    }
    void TearDown() override { shellTestHooks() = ShellTestHooks{}; }
    QString configFile() const { return env.appDir + QStringLiteral("/Config.cfg"); }
};

TEST_P(OptionsEnterKey, GoesToTheFocusedButtonElseToOk) {
    const EnterCase& c = GetParam();
    // Removed first, so that a file found after the key press was written by this row.
    QFile::remove(configFile());
    OptionsDialog& d = OptionsDialog::instance();
    d.Form_Load();
    d.show();
    QApplication::setActiveWindow(&d);
    QWidget* target = c.widget(d);
    // Focus comes by the Tab key, as the user moves it, and leaves a button again.
    d.CancelButton->setFocus(Qt::TabFocusReason);
    target->setFocus(Qt::TabFocusReason);
    // Without the focus on the target the key press would prove nothing, so the row ends here.
    ASSERT_EQ(QApplication::focusWidget(), target);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);

    EXPECT_EQ(QFile::exists(configFile()), c.outcome == Outcome::Confirmed) << "Config.cfg written";
    EXPECT_EQ(pickerShown, c.outcome == Outcome::Browsed ? 1 : 0);
    // Cancel alone unloads the dialog; a confirmed or browsing one is still loaded.
    EXPECT_EQ(OptionsDialog::isLoaded(), c.outcome != Outcome::Cancelled);
    if (c.outcome == Outcome::Browsed) {
        EXPECT_TRUE(OptionsDialog::instance().isVisible()) << "the dialog stays open";
    }
    // An unloaded dialog is destroyed only here, before the next row asks for an instance.
    flushDeferredDeletes();
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsEnterKey, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.focus); });

}  // namespace
