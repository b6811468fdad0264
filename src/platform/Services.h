#pragma once
// The platform services the program calls, one process-wide set. main() installs the
// Linux implementations; tests install fakes.
#include "Desktop.h"
#include "Drives.h"
#include "Modal.h"
#include "Process.h"
#include "Registry.h"
#include "Windowing.h"

namespace lv {

struct Services {
    IProcess* process = nullptr;
    IRegistry* registry = nullptr;
    IDrives* drives = nullptr;
    IModal* modal = nullptr;
    IWindowing* windowing = nullptr;
    IDesktop* desktop = nullptr;
    IMci* mci = nullptr;
    IShell* shell = nullptr;
    IClipboard* clipboard = nullptr;
};

// The installed services; each pointer is non-null once installed.
Services& sys();
void installServices(const Services& services);

}  // namespace lv
