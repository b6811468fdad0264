// Drive-table paths: a relative path names a file in the working folder, whatever it
// begins with.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fakes/TestSupport.h"
#include "platform/LinuxDrives.h"

using namespace lv;
using lv::testsupport::EnvGuard;

namespace {

TEST(DriveTablePaths, RelativePathsAreTakenFromTheWorkingFolder) {
    QTemporaryDir dir;
    DrivesSystem system;  // no optical drives, nothing mounted
    system.sysClassBlock = dir.path();
    system.sysBlock = dir.path();
    system.devDir = dir.path();
    system.mounts = dir.filePath(QStringLiteral("mounts"));
    EnvGuard env;
    env.set("LUMIVUE_DRIVES", "D=film.iso;E=:film.iso;F=/srv/film.iso");
    const std::unique_ptr<IDrives> drives = makeLinuxDrives(system);
    const std::string cwd = QDir::currentPath().toStdString();
    EXPECT_EQ(drives->DeviceOf("D:"), cwd + "/film.iso");
    EXPECT_EQ(drives->DeviceOf("E:"), cwd + "/:film.iso") << "not a Qt resource";
    EXPECT_EQ(drives->DeviceOf("F:"), "/srv/film.iso");
}

}  // namespace
