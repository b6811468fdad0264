#pragma once
// The dialogs' design places are in twips; they are laid out in pixels at 96 dots per
// inch, 15 twips a pixel.
#include <QWidget>

namespace lv {

constexpr int px(int twips) { return twips / 15; }

inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

}  // namespace lv
