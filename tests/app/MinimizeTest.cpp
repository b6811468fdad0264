// Minimizing from the bar, on a desktop whose window manager can show minimized windows
// again and on one without a window manager.
#include <memory>

#include "AppFixture.h"
#include "fakes/ForwardingWindowing.h"
#include "platform/Services.h"

namespace lv::test {

namespace {

// The real windowing, told whether minimized windows can come back.
class Desktop : public fakes::ForwardingWindowing {
public:
    Desktop(IWindowing& real, bool canMinimize) : ForwardingWindowing(real), canMinimize_(canMinimize) {}
    bool CanMinimize() override { return canMinimize_; }

private:
    bool canMinimize_;
};

TEST(MinimizeTest, TheVideoWindowIsHiddenOnlyWhereTheBarCanComeBack) {
    struct Case {
        bool canMinimize;
        bool barMinimized;
        bool videoHidden;
    } cases[] = {
        {true, true, true},
        {false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canMinimize ? "with a window manager" : "without a window manager");
        fakes::FakeEnv env;
        Desktop desktop(*env.windowing, c.canMinimize);
        sys().windowing = &desktop;
        MainForm& video = MainForm::instance();
        dvdBarForm& bar = dvdBarForm::instance();
        EXPECT_TRUE(video.isVisible());
        EXPECT_TRUE(bar.isVisible());
        env.skin(QStringLiteral("GUI.swf"))->fire(QStringLiteral("ID_FS_mini"));
        EXPECT_EQ(bar.isMinimized(), c.barMinimized);
        EXPECT_EQ(video.isHidden(), c.videoHidden);
        EXPECT_TRUE(bar.isVisible());
        fakes::FakeEnv::unloadAllForms();
    }
}

}  // namespace

}  // namespace lv::test
