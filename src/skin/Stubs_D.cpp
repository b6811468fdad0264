// Placeholder definition, replaced by the QML skin player.
#include "skin/SkinMovie.h"

namespace lv {
std::unique_ptr<SkinMovie> makeQmlSkinMovie(QWidget*) { return nullptr; }
}  // namespace lv
