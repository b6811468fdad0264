#pragma once
// How the windows make their hosted controls: the real engine and skins in the program,
// fakes in the window tests.
#include <functional>
#include <memory>

class QWidget;

namespace lv {

class VideoControl;
class SkinMovie;

struct Components {
    std::function<std::unique_ptr<VideoControl>(QWidget* parent)> makeVideoControl;
    std::function<std::unique_ptr<SkinMovie>(QWidget* parent)> makeSkinMovie;
};

Components& components();

}  // namespace lv
