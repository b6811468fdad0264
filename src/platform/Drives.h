#pragma once
// Drives and files in their Windows shape. "C:\" is the root file system; optical drives
// (/sys/class/block/sr*) get the letters from D: on; the drive table LUMIVUE_DRIVES
// (for example "D=/srv/film.iso;E=/dev/sr1") maps letters to a disc image or a device.
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

constexpr uint32_t DRIVE_UNKNOWN = 0;
constexpr uint32_t DRIVE_NO_ROOT_DIR = 1;
constexpr uint32_t DRIVE_REMOVABLE = 2;
constexpr uint32_t DRIVE_FIXED = 3;
constexpr uint32_t DRIVE_REMOTE = 4;
constexpr uint32_t DRIVE_CDROM = 5;
constexpr uint32_t DRIVE_RAMDISK = 6;

class IDrives {
public:
    virtual ~IDrives() = default;
    // Fills buffer with the roots ("C:\", NUL, "D:\", NUL, ..., NUL) and returns the count
    // of characters written, the final NUL not counted. When bufferLength is too small,
    // writes nothing and returns the length needed.
    virtual uint32_t GetLogicalDriveStringsA(uint32_t bufferLength, char* buffer) = 0;
    // Root as "D:" or "D:\".
    virtual uint32_t GetDriveTypeA(const std::string& root) = 0;
    // Non-zero on success. Volume label and file-system name ("UDF", "CDFS") are written
    // NUL-terminated into their buffers; a drive without a medium fails (0).
    virtual int GetVolumeInformationA(const std::string& root, char* volumeName,
                                      uint32_t volumeNameSize, uint32_t* serialNumber,
                                      uint32_t* maxComponentLength, uint32_t* fileSystemFlags,
                                      char* fileSystemName, uint32_t fileSystemNameSize) = 0;
    // Free space of the volume that holds a folder (a Linux path or a drive root).
    virtual int GetDiskFreeSpaceExA(const std::string& directory, uint64_t* freeBytesAvailable,
                                    uint64_t* totalBytes, uint64_t* totalFreeBytes) = 0;
    // FileSystemObject.FolderExists on a drive path: "D:VIDEO_TS", "D:\Video_TS", or a Linux
    // path. Names compared without regard to case, like Windows.
    virtual bool FolderExists(const std::string& path) = 0;
    // What the engine opens for "D:": the device or image path, or "" for no such drive.
    virtual std::string DeviceOf(const std::string& letterColon) = 0;
    // The root ("D:\") of the optical drive or drive-table entry mounted at a folder, or "".
    virtual std::string RootForMountPoint(const std::string& folder) = 0;
};

std::unique_ptr<IDrives> makeLinuxDrives();

}  // namespace lv
