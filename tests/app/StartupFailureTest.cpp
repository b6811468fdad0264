// Start-up with a hosted control that cannot be made, or a skin whose size is no size:
// one message, then the end.
#include "AppFixture.h"
#include "app/Components.h"
#include "app/splashForm.h"

namespace lv::test {

// The tests break one part of start-up, run start() and hand over to expectCannotStart(), which
// wants a single critical message naming the broken part, an end of the program and no visible
// window.
class StartupFailureTest : public AppTest {
protected:
    // The one message shown, and the program ended without showing a window.
    void expectCannotStart(const QString& naming) {
        ASSERT_EQ(env.modal.boxes.size(), 1u);
        const QString prompt = env.modal.boxes[0].prompt;
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("Lumivue cannot start.\n\n"))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(naming)) << prompt.toStdString();
        EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical);
        EXPECT_GE(env.process.endCalls, 1);
        EXPECT_FALSE(MainForm::instance().isVisible());
        // isLoaded() is asked first because the failure may come before the bar exists.
        EXPECT_FALSE(dvdBarForm::isLoaded() && dvdBarForm::instance().isVisible());
        EXPECT_FALSE(splashForm::isLoaded());
    }
};

TEST_F(StartupFailureTest, AHostedControlThatCannotBeMadeIsNamedAndEndsTheProgram) {
    struct Case {
        const char* what;
        int failingSkin;  // the n-th skin made fails (1: the video window's, 2: the bar's); 0: none
        bool engineFails;
    } cases[] = {{"the video engine", 0, true}, {"the video window's skin", 1, false}, {"the bar's skin", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forms, globals and the fakes' records are reset so that a case starts like a new
        // process; otherwise the message and the end of an earlier case would be counted.
        fakes::FakeEnv::unloadAllForms();
        resetGlobals();
        env.modal.boxes.clear();
        env.process.endCalls = 0;
        // The lambda is mutable and counts the skins asked for. It is installed anew for each
        // case, so n starts at 0 again. A failingSkin of 0 never matches, because n is raised
        // before the comparison.
        components().makeSkinMovie = [this, c, n = 0](QWidget* parent) mutable -> std::unique_ptr<SkinMovie> {
            if (++n == c.failingSkin) throw RuntimeFailure(failure::AutomationError, "the skin player is missing");
            auto m = std::make_unique<fakes::FakeSkinMovie>(parent);
            env.skins.push_back(m.get());
            return m;
        };
        components().makeVideoControl = [this, c](QWidget* parent) -> std::unique_ptr<VideoControl> {
            if (c.engineFails) throw RuntimeFailure(failure::AutomationError, "libvlc cannot start: no plug-ins");
            auto v = std::make_unique<fakes::FakeVideoControl>(parent);
            env.videoControls.push_back(v.get());
            return v;
        };
        start();
        expectCannotStart(c.engineFails ? QStringLiteral("libvlc cannot start: no plug-ins")
                                        : QStringLiteral("the skin player is missing"));
        // The video window's monitor touches nothing of its own that was never made.
        if (c.failingSkin != 2) EXPECT_FALSE(MainForm::instance().movieTimer->isActive());
    }
}

TEST_F(StartupFailureTest, ASkinSizeBelowOnePixelIsNoSize) {
    struct Case {
        const char* skin;
        std::pair<int, int> size;
    } cases[] = {{"Player.swf", {0, 378}}, {"Player.swf", {456, 0}}, {"GUI.swf", {800, 0}}, {"GUI.swf", {-3, 100}}};
    // sizes is static and shared with other tests. It is put back right after start(), before the
    // checks, so a failed check cannot leave a bad size behind.
    const auto saved = fakes::FakeSkinMovie::sizes;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + std::to_string(c.size.first) + "x" + std::to_string(c.size.second));
        fakes::FakeEnv::unloadAllForms();
        resetGlobals();
        env.modal.boxes.clear();
        env.process.endCalls = 0;
        fakes::FakeSkinMovie::sizes = saved;
        // One size is spoiled per case: with {456, 0} for Player.swf the width is fine and the
        // height alone has to stop the start.
        fakes::FakeSkinMovie::sizes[QString::fromLatin1(c.skin)] = c.size;
        start();
        fakes::FakeSkinMovie::sizes = saved;
        expectCannotStart(QString::fromLatin1(c.skin));
    }
}

}  // namespace lv::test
