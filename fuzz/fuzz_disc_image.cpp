// The drive questions on a disc image: label and file system (libblkid, then UDF over
// an ISO 9660 bridge) and the folder tests (libudfread, else our ISO 9660 directory
// reader). The input is the image from sector 16 on, where the volume descriptors
// begin; the 32 KiB system area before it is zeros.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "platform/LinuxDrives.h"

using namespace lv;

namespace {

constexpr off_t kSystemArea = 16 * 2048;
int imageFd = -1;
std::unique_ptr<IDrives> drives;

void checkText(const char* buf, uint32_t size, const char* what) {
    fuzz::check(std::memchr(buf, '\0', size) != nullptr, what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    imageFd = ::memfd_create("disc-image", MFD_CLOEXEC);
    if (imageFd < 0) fuzz::fail("memfd_create");
    const QString sys = fuzz::scratch(QStringLiteral("disc-image"));
    fuzz::writeFile(sys + QStringLiteral("/mounts"), QByteArray(""));
    DrivesSystem system;  // no optical drive, nothing mounted: every answer comes from the image
    system.sysClassBlock = sys;
    system.sysBlock = sys;
    system.devDir = sys;
    system.mounts = sys + QStringLiteral("/mounts");
    qputenv("LUMIVUE_DRIVES", "D=/proc/self/fd/" + QByteArray::number(imageFd));
    drives = makeLinuxDrives(system);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (::ftruncate(imageFd, 0) != 0 || ::ftruncate(imageFd, kSystemArea + off_t(size)) != 0)
        fuzz::fail("ftruncate");
    if (size > 0 && ::pwrite(imageFd, data, size, kSystemArea) != ssize_t(size)) fuzz::fail("pwrite");

    char label[261];
    char fileSystem[261];
    uint32_t serial = 0, maxComponent = 0, flags = 0;
    if (drives->GetVolumeInformationA("D:\\", label, sizeof label, &serial, &maxComponent, &flags,
                                      fileSystem, sizeof fileSystem)) {
        checkText(label, sizeof label, "the volume label is not terminated");
        checkText(fileSystem, sizeof fileSystem, "the file-system name is not terminated");
    }
    // A buffer of one character holds only the NUL.
    char tiny[1] = {'x'};
    if (drives->GetVolumeInformationA("D:", tiny, 1, nullptr, nullptr, nullptr, nullptr, 0))
        fuzz::check(tiny[0] == '\0', "a one-character label buffer is not just the NUL");

    const bool videoTs = drives->FolderExists("D:\\VIDEO_TS");
    fuzz::check(drives->FolderExists("D:video_ts") == videoTs, "the folder test depends on case");
    drives->FolderExists("D:\\AUDIO_TS\\..\\VIDEO_TS\\.\\X");
    drives->FolderExists("D:\\");
    uint64_t freeBytes = 0, total = 0, totalFree = 0;
    drives->GetDiskFreeSpaceExA("D:\\VIDEO_TS", &freeBytes, &total, &totalFree);
    return 0;
}
