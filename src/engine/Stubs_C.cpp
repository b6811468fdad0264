// Placeholder definition, replaced by the libvlc video control.
#include "engine/VideoControl.h"

namespace lv {
std::unique_ptr<VideoControl> makeLibVlcVideoControl(IDrives&, QWidget*) { return nullptr; }
}  // namespace lv
