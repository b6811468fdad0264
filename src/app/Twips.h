#pragma once
// The dialogs' design places are in twips; they are laid out in pixels at 96 dots per
// inch, 15 twips a pixel.
#include <QWidget>
#include <algorithm>

namespace lv {

constexpr int px(int twips) { return twips / 15; }

inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Where a control's text needs more room at its font than its place gives (a taller or
// wider font than the design's), the place grows around its centre to what the control
// asks for; it never shrinks.
inline void growToText(QWidget* w) {
    const QSize need = w->sizeHint();
    const int dw = std::max(0, need.width() - w->width());
    const int dh = std::max(0, need.height() - w->height());
    if (dw == 0 && dh == 0) return;
    w->setGeometry(w->geometry().adjusted(-dw / 2, -dh / 2, dw - dw / 2, dh - dh / 2));
}

}  // namespace lv
