#pragma once
// The Linux drives behind IDrives, with the places it reads from the system made
// replaceable so tests can stand up a drive set and a mount table of their own.
#include <QString>
#include <memory>

#include "platform/Drives.h"

namespace lv {

struct DrivesSystem {
    QString sysClassBlock = QStringLiteral("/sys/class/block");  // where sr0, sr1, ... are listed
    QString devDir = QStringLiteral("/dev");                      // where their device nodes are
    QString sysBlock = QStringLiteral("/sys/block");              // loopN/loop/backing_file
    QString mounts = QStringLiteral("/proc/self/mounts");
};

// Reads the drive table LUMIVUE_DRIVES now; optical drives are looked up on every call.
std::unique_ptr<IDrives> makeLinuxDrives(const DrivesSystem& system);

}  // namespace lv
