#pragma once
// The Linux implementations of every platform service, made together and owned together.
#include <QString>
#include <memory>

#include "platform/Services.h"

namespace lv {

struct LinuxServices {
    // argc/argv give the command line; hivePath is the registry hive's file.
    LinuxServices(int argc, char** argv, const QString& hivePath);
    ~LinuxServices();

    std::unique_ptr<IDrives> drives;
    std::unique_ptr<IProcess> process;
    std::unique_ptr<IRegistry> registry;
    std::unique_ptr<IModal> modal;
    std::unique_ptr<IWindowing> windowing;
    std::unique_ptr<IDesktop> desktop;
    std::unique_ptr<IMci> mci;
    std::unique_ptr<IShell> shell;
    std::unique_ptr<IClipboard> clipboard;

    // Pointers to the services above, ready for installServices().
    Services services() const;
};

}  // namespace lv
