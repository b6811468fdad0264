// Minimizing from the bar, on a desktop whose window manager can show minimized windows
// again and on one without a window manager.
#include <memory>

#include "AppFixture.h"
#include "platform/Services.h"

namespace lv::test {

namespace {

// The real windowing, told whether minimized windows can come back.
class Desktop : public IWindowing {
public:
    Desktop(IWindowing& real, bool canMinimize) : real_(real), canMinimize_(canMinimize) {}
    HWND HandleOf(QWidget* w) override { return real_.HandleOf(w); }
    QWidget* WidgetOf(HWND h) override { return real_.WidgetOf(h); }
    void SetClassName(QWidget* w, const char* n) override { real_.SetClassName(w, n); }
    HWND GetWindow(HWND h, uint32_t c) override { return real_.GetWindow(h, c); }
    int GetClassNameA(HWND h, char* b, int n) override { return real_.GetClassNameA(h, b, n); }
    intptr_t SetWindowLongA(HWND h, int i, intptr_t v) override { return real_.SetWindowLongA(h, i, v); }
    LRESULT CallWindowProcA(intptr_t p, HWND h, uint32_t m, WPARAM w, LPARAM l) override {
        return real_.CallWindowProcA(p, h, m, w, l);
    }
    int ReleaseCapture() override { return real_.ReleaseCapture(); }
    LRESULT SendMessageA(HWND h, uint32_t m, WPARAM w, LPARAM l) override { return real_.SendMessageA(h, m, w, l); }
    bool CanMinimize() override { return canMinimize_; }

private:
    IWindowing& real_;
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
