// Placeholder definitions, replaced by the drive layer.
#include "platform/Drives.h"

namespace lv {
std::unique_ptr<IDrives> makeLinuxDrives() { return nullptr; }
}  // namespace lv
