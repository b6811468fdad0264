// The disc tray through the MCI "cdaudio" commands: an open device is the drive's block
// device opened without waiting for a medium; the door commands are the CD-ROM ioctls.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cctype>
#include <map>
#include <string>

#include "platform/Desktop.h"
#include "platform/Drives.h"

namespace lv {

namespace {

// MCI error codes (MCIERR_BASE 256 plus the offset).
constexpr uint32_t kInvalidDeviceId = 257;
constexpr uint32_t kUnrecognizedCommand = 261;
constexpr uint32_t kHardware = 262;
constexpr uint32_t kMissingParameter = 273;
constexpr uint32_t kFlagsNotCompatible = 284;

bool equalsNoCase(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

class LinuxMci final : public IMci {
public:
    explicit LinuxMci(IDrives& drives) : drives_(drives) {}
    ~LinuxMci() override {
        for (auto& [id, fd] : open_) ::close(fd);
    }

    uint32_t mciSendCommandA(uint32_t deviceId, uint32_t message, uint32_t flags,
                             void* parameters) override {
        switch (message) {
        case MCI_OPEN: return openDevice(flags, static_cast<MCI_OPEN_PARMS*>(parameters));
        case MCI_SET: return setDoor(deviceId, flags);
        case MCI_CLOSE: return closeDevice(deviceId);
        default: return kUnrecognizedCommand;
        }
    }

private:
    uint32_t openDevice(uint32_t flags, MCI_OPEN_PARMS* p) {
        if (!p || !(flags & MCI_OPEN_TYPE) || !(flags & MCI_OPEN_ELEMENT)) return kMissingParameter;
        if (!equalsNoCase(p->lpstrDeviceType, "cdaudio")) return MCIERR_INVALID_DEVICE_NAME;
        // The element is a drive, "D:"; only its letter names it.
        const std::string& element = p->lpstrElementName;
        if (element.size() < 2 || element[1] != ':' || !std::isalpha(static_cast<unsigned char>(element[0])))
            return MCIERR_INVALID_DEVICE_NAME;
        const std::string device = drives_.DeviceOf(element.substr(0, 2));
        if (device.empty()) return MCIERR_INVALID_DEVICE_NAME;
        // A disc image in the drive table has no tray.
        struct stat st {};
        if (::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return MCIERR_INVALID_DEVICE_NAME;
        const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return kHardware;
        uint32_t id = 1;
        while (open_.count(id)) ++id;
        open_[id] = fd;
        p->wDeviceID = id;
        return 0;
    }

    uint32_t setDoor(uint32_t deviceId, uint32_t flags) {
        auto it = open_.find(deviceId);
        if (it == open_.end()) return kInvalidDeviceId;
        const bool doOpen = flags & MCI_SET_DOOR_OPEN;
        const bool doClose = flags & MCI_SET_DOOR_CLOSED;
        if (doOpen && doClose) return kFlagsNotCompatible;
        if (!doOpen && !doClose) return kMissingParameter;
        const int rc = ::ioctl(it->second, doOpen ? CDROMEJECT : CDROMCLOSETRAY, 0);
        return rc == 0 ? 0 : kHardware;
    }

    uint32_t closeDevice(uint32_t deviceId) {
        auto it = open_.find(deviceId);
        if (it == open_.end()) return kInvalidDeviceId;
        ::close(it->second);
        open_.erase(it);
        return 0;
    }

    IDrives& drives_;
    std::map<uint32_t, int> open_;  // device id -> file descriptor
};

}  // namespace

std::unique_ptr<IMci> makeLinuxMci(IDrives& drives) { return std::make_unique<LinuxMci>(drives); }

}  // namespace lv
