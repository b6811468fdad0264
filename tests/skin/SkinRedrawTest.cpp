// The monitor writes the knob's position a hundred times a second: the skin's drawing
// may change only when the knob moves by a whole pixel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QWidget>

#include "skin/QmlSkinMovie.h"

namespace {

TEST(SkinRedraw, KnobAndTrailMoveOnlyByWholePixels) {
    QWidget form;
    lv::QmlSkinMovie skin(&form);
    skin.setMovie(QStringLiteral(LUMIVUE_SOURCE_DIR "/resources\\Resources\\Player.swf"));
    QQuickItem* root = skin.view()->rootObject();
    ASSERT_NE(root, nullptr);
    auto* knob = root->findChild<QQuickItem*>(QStringLiteral("knob"));
    auto* trail = root->findChild<QQuickItem*>(QStringLiteral("knobTrail"));
    ASSERT_TRUE(knob && trail);
    const double grooveWidth = root->findChild<QQuickItem*>(QStringLiteral("btn_knob"))->width();

    skin.SetVariable(QStringLiteral("_root.KnobPosition"), QStringLiteral("10"));
    int moves = 0;
    QObject::connect(knob, &QQuickItem::xChanged, [&] { ++moves; });
    QObject::connect(trail, &QQuickItem::widthChanged, [&] { ++moves; });
    // A minute of film at 10 ms ticks moves the knob a sixth of a percent per second: a
    // hundred writes here cover less than a pixel of the groove.
    const double step = 0.9 / grooveWidth;
    for (int i = 1; i <= 100; ++i)
        skin.SetVariable(QStringLiteral("_root.KnobPosition"),
                         QString::number(10 + i * step, 'f', 6).replace(u'.', u','));
    EXPECT_LE(moves, 2);  // at most one pixel: the knob and the trail once each
    EXPECT_EQ(knob->x(), std::round(knob->x()));

    skin.SetVariable(QStringLiteral("_root.KnobPosition"), QStringLiteral("50"));
    EXPECT_EQ(knob->x() + knob->width() / 2, std::round(grooveWidth / 2));
    EXPECT_GE(moves, 3);
}

}  // namespace
