// Placeholder definition, replaced by the shell service.
#include "platform/Desktop.h"

namespace lv {
std::unique_ptr<IShell> makeLinuxShell() { return nullptr; }
}  // namespace lv
