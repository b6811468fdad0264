#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/FrameStore.h"
#include "engine/VideoStage.h"

namespace lv {
namespace {

// Drives the store as libvlc's output thread does: setup, then lock/display/unlock per
// picture. A picture is told apart by the first byte of its luma plane.
struct Output {
    FrameStore& store;
    unsigned setup(unsigned w, unsigned h) {
        char chroma[5] = "RV32";
        unsigned pitches[4] = {}, lines[4] = {};
        const unsigned n = store.setup(chroma, &w, &h, pitches, lines);
        EXPECT_EQ(std::string(chroma, 4), "I420");
        EXPECT_GE(pitches[0], w);
        EXPECT_GE(pitches[1], (w + 1) / 2);
        EXPECT_EQ(pitches[1], pitches[2]);
        EXPECT_GE(lines[0], h);
        EXPECT_GE(lines[1], (h + 1) / 2);
        return n;
    }
    void* picture(uchar mark) {
        void* planes[4] = {};
        void* id = store.lock(planes);
        const QSize size = store.format();
        std::memset(planes[0], mark, size_t(size.width()));  // first line is enough
        store.display(id);
        store.unlock(id);
        return planes[0];
    }
};

TEST(FrameStore, PublishesPicturesAndNeverWritesIntoOneBeingRead) {
    FrameStore store;
    int frames = 0, formats = 0;
    store.onFrame = [&] { ++frames; };
    store.onFormat = [&] { ++formats; };
    Output out{store};
    EXPECT_EQ(store.latest(), nullptr);
    ASSERT_EQ(out.setup(720, 576), 1u);
    EXPECT_EQ(formats, 1);

    out.picture(200);
    std::shared_ptr<const Frame> held = store.latest();  // a painter holds it
    ASSERT_TRUE(held);
    const uchar* heldPixels = held->plane(0);
    std::set<const void*> written;
    for (int i = 0; i < 10; ++i) written.insert(out.picture(uchar(20 + i)));
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(written.count(heldPixels), 0u);
    EXPECT_EQ(held->plane(0)[0], 200);  // untouched while held
    EXPECT_LE(written.size(), 3u);      // buffers are reused
    EXPECT_EQ(store.latest()->plane(0)[0], 20 + 9);
}

TEST(FrameStore, NewFormatKeepsHeldPicturesAliveAndClearForgets) {
    FrameStore store;
    Output out{store};
    out.setup(720, 576);
    out.picture(112);
    std::shared_ptr<const Frame> held = store.latest();
    store.cleanup();
    out.setup(720, 480);  // a menu and a title differ
    EXPECT_EQ(held->plane(0)[0], 112);
    EXPECT_EQ(store.latest(), held);  // still on show until the new format delivers
    out.picture(145);
    EXPECT_EQ(store.latest()->height, 480);
    store.clear();
    EXPECT_EQ(store.latest(), nullptr);
}

TEST(FrameStore, RefusesAbsurdSizes) {
    FrameStore store;
    char chroma[5] = "I420";
    unsigned w = 0, h = 576, pitches[4] = {}, lines[4] = {};
    EXPECT_EQ(store.setup(chroma, &w, &h, pitches, lines), 0u);
}

TEST(VideoStage, PictureKeepsItsDisplayAspectLetterboxed) {
    auto store = std::make_shared<FrameStore>();
    Output out{*store};
    out.setup(720, 576);
    out.picture(16);
    VideoStage stage(store, nullptr);
    struct Case {
        unsigned num, den;
        QSize area;
        QRect expected;
    };
    const Case cases[] = {
        {16, 15, {800, 450}, {100, 0, 600, 450}},  // 4:3 in a wide area: bars left and right
        {64, 45, {800, 600}, {0, 75, 800, 450}},   // 16:9 in a 4:3 area: bars top and bottom
        {16, 15, {400, 300}, {0, 0, 400, 300}},    // exact fit
        {0, 0, {720, 720}, {0, 72, 720, 576}},     // unknown: square pixels
        {64, 45, {385, 284}, {0, 34, 384, 216}},   // widths in multiples of 8 where possible
        {16, 15, {1920, 1080}, {240, 0, 1440, 1080}},
    };
    for (const Case& c : cases) {
        stage.setSampleAspect(c.num, c.den);
        EXPECT_EQ(stage.pictureRect(c.area), c.expected) << c.num << ":" << c.den;
    }
}

}  // namespace
}  // namespace lv
