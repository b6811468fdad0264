/*
 * Builds the platform services once and hands out borrowed pointers to them, valid only while this
 * object lives.
 */
#include "platform/LinuxServices.h"

namespace lv {

// Members are built in their declaration order, so drives and registry exist before process, mci
// and desktop are given them, and are destroyed after them.
LinuxServices::LinuxServices(int argc, char** argv, const QString& hivePath)
    : drives(makeLinuxDrives()),
      process(makeLinuxProcess(argc, argv, drives.get())),
      registry(makeHiveRegistry(hivePath)),
      modal(makeQtModal()),
      windowing(makeQtWindowing()),
      desktop(makeLinuxDesktop(*registry)),
      mci(makeLinuxMci(*drives)),
      shell(makeLinuxShell()),
      clipboard(makeQtClipboard()) {}

LinuxServices::~LinuxServices() = default;

Services LinuxServices::services() const {
    Services s;
    s.process = process.get();
    s.registry = registry.get();
    s.drives = drives.get();
    s.modal = modal.get();
    s.windowing = windowing.get();
    s.desktop = desktop.get();
    s.mci = mci.get();
    s.shell = shell.get();
    s.clipboard = clipboard.get();
    return s;
}

}  // namespace lv
