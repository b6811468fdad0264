// The About box's place, what a failed text lookup leaves in it, how its links are handed
// to the shell; and the Edit menu's state on every load of the options dialog.
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "app/AboutForm.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"
#include "platform/Failure.h"

using namespace lv;
using namespace lv::optionstest;

namespace {

class AboutBoxPlacesTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    void SetUp() override { MainForm::instance(); }
    ~AboutBoxPlacesTest() override { setProfileStringReader({}); }
};

TEST_F(AboutBoxPlacesTest, TheBoxSitsAtItsDesignPlace) {
    AboutForm::unload();
    AboutForm& a = AboutForm::instance();
    a.show();  // showing does not move it (a dialog without a place would be centred)
    EXPECT_EQ(a.geometry(), QRect(2340 / 15, 1935 / 15, 5730 / 15, 3555 / 15));
}

TEST_F(AboutBoxPlacesTest, AFailedLookupLeavesTheBlanksInTheCaptionAndTheVersionLine) {
    setProfileStringReader([](const std::string&, const std::string&, const std::string&, char*, uint32_t,
                              const std::string&) -> uint32_t {
        throw RuntimeFailure(failure::AutomationError, "Automation error");
    });
    AboutForm::unload();
    AboutForm& a = AboutForm::instance();
    EXPECT_EQ(a.windowTitle(), QStringLiteral(" Lumivue"));
    EXPECT_EQ(a.lblVersion->text(), QStringLiteral(" 1.0.0.1"));
    EXPECT_EQ(a.lblDescription->text(), QString());
    EXPECT_EQ(a.lblTitle->text(), QStringLiteral("Lumivue"));
}

TEST_F(AboutBoxPlacesTest, TheLinksAreOpenedWithTheBoxAsOwnerAndNoParametersOrFolder) {
    AboutForm& a = AboutForm::instance();
    const HWND box = sys().windowing->HandleOf(&a);
    ASSERT_NE(box, HWND(0));
    env.shell.calls.clear();
    a.KivLabel1_Click();
    a.KivLabel2_Click();
    ASSERT_EQ(env.shell.calls.size(), 2u);
    for (const auto& call : env.shell.calls) {
        EXPECT_EQ(call.owner, box) << call.file;
        EXPECT_EQ(call.parameters, "") << call.file;
        EXPECT_EQ(call.directory, "") << call.file;
    }
}

class EditMenuTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    void SetUp() override { MainForm::instance(); }
};

TEST_F(EditMenuTest, StartsDisabledOnEveryLoadOfTheDialog) {
    MainForm::instance().EnableControls(true);  // a film plays: the menu is enabled
    ASSERT_TRUE(OptionsDialog::instance().editMenu->isEnabled());
    OptionsDialog::unload();
    flushDeferredDeletes();
    OptionsDialog& fresh = OptionsDialog::instance();
    ASSERT_NE(fresh.editMenu, nullptr);
    EXPECT_FALSE(fresh.editMenu->isEnabled());
    EXPECT_FALSE(fresh.editMenu->menuAction()->isEnabled());
}

}  // namespace
