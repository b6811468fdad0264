#include <gtest/gtest.h>

#include <set>

#include "engine/FrameStore.h"
#include "engine/VideoStage.h"

namespace lv {
namespace {

// Drives the store as libvlc's output thread does: setup, then lock/display/unlock per
// picture.
struct Output {
    FrameStore& store;
    unsigned setup(unsigned w, unsigned h) {
        char chroma[5] = "I420";
        unsigned pitches[4] = {}, lines[4] = {};
        const unsigned n = store.setup(chroma, &w, &h, pitches, lines);
        EXPECT_EQ(std::string(chroma, 4), "RV32");
        EXPECT_GE(pitches[0], w * 4);
        EXPECT_EQ(lines[0], h);
        return n;
    }
    void* picture(uint32_t colour) {
        void* planes[4] = {};
        void* id = store.lock(planes);
        const QSize size = store.format();
        auto* px = static_cast<uint32_t*>(planes[0]);
        for (int i = 0; i < size.width(); ++i) px[i] = colour;  // first line is enough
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

    out.picture(0xff0000ff);
    std::shared_ptr<const Frame> held = store.latest();  // a painter holds it
    ASSERT_TRUE(held);
    const uchar* heldPixels = held->pixels.get();
    std::set<const void*> written;
    for (int i = 0; i < 10; ++i) written.insert(out.picture(0xff00ff00 + i));
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(written.count(heldPixels), 0u);
    EXPECT_EQ(held->image().pixel(0, 0), 0xff0000ffu);  // untouched while held
    EXPECT_LE(written.size(), 3u);                        // buffers are reused
    EXPECT_EQ(store.latest()->image().pixel(0, 0), 0xff00ff00u + 9);
}

TEST(FrameStore, NewFormatKeepsHeldPicturesAliveAndClearForgets) {
    FrameStore store;
    Output out{store};
    out.setup(720, 576);
    out.picture(0xff112233);
    std::shared_ptr<const Frame> held = store.latest();
    store.cleanup();
    out.setup(720, 480);  // a menu and a title differ
    EXPECT_EQ(held->image().pixel(0, 0), 0xff112233u);
    EXPECT_EQ(store.latest(), held);  // still on show until the new format delivers
    out.picture(0xff445566);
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
    out.picture(0xff000000);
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
    };
    for (const Case& c : cases) {
        stage.setSampleAspect(c.num, c.den);
        EXPECT_EQ(stage.pictureRect(c.area), c.expected) << c.num << ":" << c.den;
    }
}

}  // namespace
}  // namespace lv
