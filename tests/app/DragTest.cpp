// Dragging the two skinned windows: a caption press sent to the window whose skin asked.
#include "AppFixture.h"
#include "fakes/ForwardingWindowing.h"

namespace lv::test {

namespace {

// The real windowing, with the capture release and the messages sent recorded instead of
// carried out.
class DragRecorder : public fakes::ForwardingWindowing {
public:
    using ForwardingWindowing::ForwardingWindowing;
    // "ReleaseCapture", "send <window> <message> <wParam> <the 32-bit value lParam points to>"
    QStringList calls;
    std::map<HWND, QString> names;

    int ReleaseCapture() override {
        calls << QStringLiteral("ReleaseCapture");
        return 1;
    }
    LRESULT SendMessageA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) override {
        const auto it = names.find(window);
        const QString who = it == names.end() ? QString::number(window) : it->second;
        const QString pointed = lParam ? QString::number(*reinterpret_cast<const int32_t*>(lParam))
                                       : QStringLiteral("null");
        calls << QStringLiteral("send %1 0x%2 %3 %4").arg(who).arg(message, 0, 16).arg(wParam).arg(pointed);
        return 0;
    }
};

}  // namespace

class DragTest : public AppTest {
protected:
    void SetUp() override {
        start();
        real_ = sys().windowing;
        recorder_ = std::make_unique<DragRecorder>(*real_);
        recorder_->names[real_->HandleOf(&video())] = QStringLiteral("video");
        recorder_->names[real_->HandleOf(&bar())] = QStringLiteral("bar");
        recorder_->names[real_->HandleOf(playerSkin().widget())] = QStringLiteral("video's skin");
        recorder_->names[real_->HandleOf(gui().widget())] = QStringLiteral("bar's skin");
        sys().windowing = recorder_.get();
    }
    void TearDown() override { sys().windowing = real_; }
    DragRecorder& recorder() { return *recorder_; }

private:
    IWindowing* real_ = nullptr;
    std::unique_ptr<DragRecorder> recorder_;
};

TEST_F(DragTest, OnlyTheExactWordDragsAndOnlyTheWindowWhoseSkinSentIt) {
    const QStringList dragVideo{"ReleaseCapture", "send video 0xa1 2 0"};
    const QStringList dragBar{"ReleaseCapture", "send bar 0xa1 2 0"};
    struct Case {
        bool fromBar;
        const char* command;
        const char* args;
        QStringList calls;
    } cases[] = {
        {false, "ID_FS_drag", "", dragVideo},
        {false, "ID_FS_drag", "12,34", dragVideo},
        {false, "id_fs_drag", "", {}},
        {false, "ID_FS_Drag", "", {}},
        {false, "ID_FS_drag ", "", {}},
        {true, "ID_FS_drag", "", dragBar},
        {true, "ID_FS_drag", "12,34", dragBar},
        {true, "id_fs_drag", "", {}},
        {true, " ID_FS_drag", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromBar ? "bar: \"" : "video window: \"") + c.command + "\"");
        recorder().calls.clear();
        fakes::FakeSkinMovie& skin = c.fromBar ? gui() : playerSkin();
        skin.fire(QString::fromLatin1(c.command), QString::fromLatin1(c.args));
        EXPECT_EQ(recorder().calls, c.calls);
    }
    EXPECT_TRUE(stage().calls.isEmpty());
}

}  // namespace lv::test
