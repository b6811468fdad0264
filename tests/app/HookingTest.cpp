// Subclassing of the skin windows: the right-button press and the context-menu key never
// reach the skin control, everything else does; the two windows' hooks are independent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooking.h"
#include "app/MainForm.h"
#include "app/dvdBarForm.h"
#include "fakes/FakeEnv.h"
#include "skin/SkinMovie.h"

using namespace lv;

namespace {

// A skin control that opens its own context menu from its press and key handlers.
class MenuSkin : public QWidget {
public:
    explicit MenuSkin(QWidget* parent, const char* className = "MacromediaFlashPlayerActiveX")
        : QWidget(parent), menu(this) {
        menu.addAction(QStringLiteral("About the player"));
        setGeometry(0, 0, 200, 100);
        sys().windowing->SetClassName(this, className);
    }
    QMenu menu;
    int menuOpens = 0;
    QStringList got;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        got << QStringLiteral("press %1").arg(int(e->button()));
        if (e->button() == Qt::RightButton) openMenu();
    }
    void mouseReleaseEvent(QMouseEvent* e) override { got << QStringLiteral("release %1").arg(int(e->button())); }
    void keyPressEvent(QKeyEvent* e) override {
        got << QStringLiteral("keydown %1").arg(e->key());
        if (e->key() == Qt::Key_Menu) openMenu();
    }
    void keyReleaseEvent(QKeyEvent* e) override { got << QStringLiteral("keyup %1").arg(e->key()); }

private:
    void openMenu() {
        ++menuOpens;
        menu.popup(mapToGlobal(QPoint(0, 0)));
    }
};

// What the skin control's own window procedure receives, one recorder per window so that
// the two pairs can be told apart.
struct Seen {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};
template <int N>
struct Recorder {
    static inline std::vector<Seen> seen;
    static inline intptr_t next = 0;
    static LRESULT proc(HWND h, uint32_t m, WPARAM w, LPARAM l) {
        seen.push_back({m, w, l});
        return sys().windowing->CallWindowProcA(next, h, m, w, l);
    }
    // Puts the recorder between the widget and whatever subclasses it later.
    static void under(QWidget* skin) {
        seen.clear();
        next = sys().windowing->SetWindowLongA(sys().windowing->HandleOf(skin), GWL_WNDPROC,
                                               reinterpret_cast<intptr_t>(&proc));
    }
};

void pressRight(QWidget* w, QPoint p = {12, 34}) {
    QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(w, &e);
}
void releaseRight(QWidget* w, QPoint p = {12, 34}) {
    QMouseEvent e(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::RightButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &e);
}
void key(QWidget* w, QEvent::Type t, int k) {
    QKeyEvent e(t, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

HWND handleOf(QWidget* w) { return sys().windowing->HandleOf(w); }

// The skin widget of a real form: its own control when its constructor makes one, else a
// menu-opening stand-in placed directly on it.
QWidget* skinOf(QWidget* form, SkinMovie* own) {
    if (own && own->widget()) return own->widget();
    return new MenuSkin(form);
}

class Hooking : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    std::unique_ptr<QWidget> form{new QWidget};
};

// The two pairs as the tests drive them.
struct Pair {
    const char* name;
    void (*hook)(HWND, bool);
    intptr_t* saved;
};
const Pair kPairs[] = {{"bar", &SetFlashHook, &oldWndProc}, {"video", &SetFlashHook2, &oldWndProc2}};

TEST_F(Hooking, RightPressArrivesEmptyWithItsParametersAndTheReleaseUnchanged) {
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        auto* skin = new MenuSkin(form.get());
        Recorder<0>::under(skin);
        ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
        pair.hook(flashWindow, true);

        pressRight(skin, {12, 34});
        releaseRight(skin, {12, 34});
        ASSERT_EQ(Recorder<0>::seen.size(), 2u);
        EXPECT_EQ(Recorder<0>::seen[0].message, WM_NULL);
        EXPECT_EQ(Recorder<0>::seen[0].wParam, WPARAM(0x0002));  // MK_RBUTTON
        EXPECT_EQ(Recorder<0>::seen[0].lParam, LPARAM(12 | (34 << 16)));
        EXPECT_EQ(Recorder<0>::seen[1].message, WM_RBUTTONUP);
        EXPECT_EQ(Recorder<0>::seen[1].lParam, LPARAM(12 | (34 << 16)));
        EXPECT_EQ(skin->menuOpens, 0);
        EXPECT_EQ(skin->got, QStringList{QStringLiteral("release 2")});
        delete skin;
    }
}

TEST_F(Hooking, OnlyTheKeyDownOfTheContextMenuKeyIsEmptied) {
    auto* skin = new MenuSkin(form.get());
    Recorder<0>::under(skin);
    ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
    SetFlashHook2(flashWindow, true);

    key(skin, QEvent::KeyPress, Qt::Key_Menu);
    key(skin, QEvent::KeyRelease, Qt::Key_Menu);
    key(skin, QEvent::KeyPress, Qt::Key_A);
    key(skin, QEvent::KeyRelease, Qt::Key_A);
    ASSERT_EQ(Recorder<0>::seen.size(), 4u);
    EXPECT_EQ(Recorder<0>::seen[0].message, WM_NULL);
    EXPECT_EQ(Recorder<0>::seen[0].wParam, WPARAM(VK_APPS));
    EXPECT_EQ(Recorder<0>::seen[1].message, WM_KEYUP);
    EXPECT_EQ(Recorder<0>::seen[1].wParam, WPARAM(VK_APPS));
    EXPECT_EQ(Recorder<0>::seen[2].message, WM_KEYDOWN);
    EXPECT_EQ(Recorder<0>::seen[2].wParam, WPARAM('A'));
    EXPECT_EQ(Recorder<0>::seen[3].message, WM_KEYUP);
    EXPECT_EQ(skin->menuOpens, 0);
    EXPECT_EQ(skin->got.size(), 3);
    EXPECT_FALSE(skin->got.contains(QStringLiteral("keydown %1").arg(int(Qt::Key_Menu))));

    // The replacement procedure itself, called directly.
    Recorder<0>::seen.clear();
    FlashWndProc2(flashWindow, WM_KEYDOWN, 'B', 7);
    FlashWndProc2(flashWindow, WM_RBUTTONDBLCLK, 2, 8);
    FlashWndProc2(flashWindow, WM_CONTEXTMENU, 0, 9);
    ASSERT_EQ(Recorder<0>::seen.size(), 3u);
    EXPECT_EQ(Recorder<0>::seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(Recorder<0>::seen[1].message, WM_RBUTTONDBLCLK);
    EXPECT_EQ(Recorder<0>::seen[2].message, WM_CONTEXTMENU);
}

TEST_F(Hooking, ClassNameMatchesInAnyCaseButNotInPart) {
    struct Case {
        std::string className;
        bool found;
    } cases[] = {
        {"MacromediaFlashPlayerActiveX", true},
        {"MACROMEDIAFLASHPLAYERACTIVEX", true},
        {"xMacroMediaFlashPlayer", true},
        {"MacromediaFlash", false},
        {"FlashPlayerActiveX", false},
        {"Macromedia FlashPlayer", false},
        // The buffer holds 249 characters: a name found only beyond them is cut off.
        {std::string(228, 'x') + "macromediaflashplayer", true},
        {std::string(229, 'x') + "macromediaflashplayer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        QWidget f;
        auto* plain = new QWidget(&f);
        auto* named = new MenuSkin(&f, c.className.c_str());
        named->stackUnder(plain);  // not the topmost: the search walks on to it
        EXPECT_EQ(FindFlashWindow(handleOf(&f)), c.found);
        EXPECT_EQ(flashWindow, c.found ? handleOf(named) : HWND(0));
    }
}

TEST_F(Hooking, TheFirstMatchTopmostFirstWins) {
    auto* lower = new MenuSkin(form.get());
    auto* upper = new MenuSkin(form.get());
    ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
    EXPECT_EQ(flashWindow, handleOf(upper));
    lower->raise();
    ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
    EXPECT_EQ(flashWindow, handleOf(lower));
    EXPECT_FALSE(FindFlashWindow(handleOf(upper))) << "no children";
}

TEST_F(Hooking, AControlInsideAFrameIsNotFoundAndKeepsItsMenu) {
    auto* frame = new QFrame(form.get());
    auto* skin = new MenuSkin(frame);
    EXPECT_FALSE(FindFlashWindow(handleOf(form.get())));
    EXPECT_EQ(flashWindow, 0);
    SetFlashHook2(flashWindow, true);  // what a caller would do regardless: nothing to subclass
    pressRight(skin);
    EXPECT_EQ(skin->menuOpens, 1);
    skin->menu.hide();
}

TEST_F(Hooking, MenuStaysShutWhileHookedAndOpensAgainAfterRestore) {
    auto* skin = new MenuSkin(form.get());
    form->show();
    ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
    SetFlashHook(flashWindow, true);
    EXPECT_NE(oldWndProc, 0);
    pressRight(skin);
    releaseRight(skin);
    key(skin, QEvent::KeyPress, Qt::Key_Menu);
    EXPECT_EQ(skin->menuOpens, 0);
    EXPECT_FALSE(skin->menu.isVisible());

    ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
    SetFlashHook(flashWindow, false);
    pressRight(skin);
    EXPECT_EQ(skin->menuOpens, 1);
    EXPECT_TRUE(skin->menu.isVisible());
    skin->menu.hide();
}

TEST_F(Hooking, TheSkinPlayersOwnMenuStaysShutWhileHooked) {
    auto skin = makeQmlSkinMovie(form.get());
    QWidget* view = skin->widget();
    view->setGeometry(0, 0, 200, 100);
    form->show();
    ASSERT_TRUE(FindFlashWindow(handleOf(form.get())));
    EXPECT_EQ(flashWindow, handleOf(view));
    SetFlashHook2(flashWindow, true);
    pressRight(view);
    releaseRight(view);
    key(view, QEvent::KeyPress, Qt::Key_Menu);
    EXPECT_EQ(view->findChild<QMenu*>(QStringLiteral("skinMenu")), nullptr);

    SetFlashHook2(flashWindow, false);
    pressRight(view);
    auto* menu = view->findChild<QMenu*>(QStringLiteral("skinMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(Hooking, RestoreBeforeAnyInstallDoesNothing) {
    auto* skin = new MenuSkin(form.get());
    Recorder<0>::under(skin);
    const HWND h = handleOf(skin);
    for (const Pair& pair : kPairs) {
        pair.hook(h, false);
        EXPECT_EQ(*pair.saved, 0);
    }
    // The recorder is still the installed procedure.
    EXPECT_EQ(sys().windowing->SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<intptr_t>(&Recorder<0>::proc)),
              reinterpret_cast<intptr_t>(&Recorder<0>::proc));
}

TEST_F(Hooking, RestoringTwiceKeepsTheSkinWorking) {
    auto* skin = new MenuSkin(form.get());
    const HWND h = handleOf(skin);
    SetFlashHook2(h, true);
    const intptr_t saved = oldWndProc2;
    SetFlashHook2(h, false);
    SetFlashHook2(h, false);
    EXPECT_EQ(oldWndProc2, saved) << "the saved procedure is never cleared";
    pressRight(skin);
    EXPECT_EQ(skin->menuOpens, 1);
    skin->menu.hide();
}

TEST_F(Hooking, AFailedInstallSavesNothingToRestore) {
    SetFlashHook2(0x4242, true);
    EXPECT_EQ(oldWndProc2, 0);
}

TEST_F(Hooking, InstallingTwiceDoesNotLoopTheProcedureIntoItself) {
    auto* skin = new MenuSkin(form.get());
    const HWND h = handleOf(skin);
    SetFlashHook(h, true);
    const intptr_t saved = oldWndProc;
    SetFlashHook(h, true);
    EXPECT_EQ(oldWndProc, saved);
    pressRight(skin);
    releaseRight(skin);
    EXPECT_EQ(skin->menuOpens, 0);
    EXPECT_EQ(skin->got.size(), 1);
    SetFlashHook(h, false);
    pressRight(skin);
    EXPECT_EQ(skin->menuOpens, 1);
    skin->menu.hide();
}

TEST_F(Hooking, ThePairsAreIndependent) {
    for (bool videoFirst : {true, false}) {
        SCOPED_TRACE(videoFirst);
        resetHooking();
        QWidget barForm, videoForm;
        auto* barSkin = new MenuSkin(&barForm);
        auto* videoSkin = new MenuSkin(&videoForm);
        SetFlashHook(handleOf(barSkin), true);
        SetFlashHook2(handleOf(videoSkin), true);
        MenuSkin* restored = videoFirst ? videoSkin : barSkin;
        MenuSkin* kept = videoFirst ? barSkin : videoSkin;
        if (videoFirst)
            SetFlashHook2(handleOf(videoSkin), false);
        else
            SetFlashHook(handleOf(barSkin), false);
        pressRight(restored);
        pressRight(kept);
        EXPECT_EQ(restored->menuOpens, 1);
        EXPECT_EQ(kept->menuOpens, 0);
        restored->menu.hide();
    }
}

TEST_F(Hooking, TheFormsHookTheirOwnSkinAndTheLastSearchIsTheBars) {
    auto video = std::make_unique<MainForm>();
    auto bar = std::make_unique<dvdBarForm>();
    QWidget* videoSkin = skinOf(video.get(), video->player.get());
    QWidget* barSkin = skinOf(bar.get(), bar->gui.get());
    Recorder<1>::under(videoSkin);
    Recorder<2>::under(barSkin);

    video->StartHook();
    bar->StartHook();
    EXPECT_EQ(flashWindow, handleOf(barSkin));
    EXPECT_NE(oldWndProc, 0);
    EXPECT_NE(oldWndProc2, 0);
    pressRight(videoSkin);
    pressRight(barSkin);
    ASSERT_EQ(Recorder<1>::seen.size(), 1u);
    ASSERT_EQ(Recorder<2>::seen.size(), 1u);
    EXPECT_EQ(Recorder<1>::seen[0].message, WM_NULL);
    EXPECT_EQ(Recorder<2>::seen[0].message, WM_NULL);

    // The video window searches again: it restores its own skin, not the bar's.
    video->StopHook();
    video->StopHook();
    EXPECT_EQ(flashWindow, handleOf(videoSkin));
    pressRight(videoSkin);
    pressRight(barSkin);
    EXPECT_EQ(Recorder<1>::seen.back().message, WM_RBUTTONDOWN);
    EXPECT_EQ(Recorder<2>::seen.back().message, WM_NULL);

    bar->StopHook();
    pressRight(barSkin);
    EXPECT_EQ(Recorder<2>::seen.back().message, WM_RBUTTONDOWN);
}

TEST_F(Hooking, StartHookWithoutWindowingOrSkinDoesNothing) {
    auto video = std::make_unique<MainForm>();
    // No matching child at all (a stand-in skin is never added here).
    for (QObject* c : video->children())
        if (c->isWidgetType()) sys().windowing->SetClassName(static_cast<QWidget*>(c), "Static");
    video->StartHook();
    video->StopHook();
    EXPECT_EQ(oldWndProc2, 0);
    EXPECT_EQ(flashWindow, 0);

    IWindowing* saved = sys().windowing;
    sys().windowing = nullptr;
    video->StartHook();
    video->StopHook();
    sys().windowing = saved;
    EXPECT_EQ(oldWndProc2, 0);
}

}  // namespace
