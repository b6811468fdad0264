#pragma once
// The desktop wallpaper, the disc tray (MCI "cdaudio"), the shell and the clipboard.
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

class IRegistry;
class IDrives;
using HWND = intptr_t;

constexpr uint32_t SPI_SETDESKWALLPAPER = 20;
constexpr uint32_t SPIF_UPDATEINIFILE = 1;
constexpr uint32_t SPIF_SENDWININICHANGE = 2;

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // SPI_SETDESKWALLPAPER: makes the picture file the desktop background where the desktop
    // has a setting for it (the style comes from the hive's "Control Panel\Desktop" values);
    // elsewhere changes nothing. Returns non-zero on success.
    virtual int SystemParametersInfoA(uint32_t action, uint32_t uiParam, const std::string& path,
                                      uint32_t winIni) = 0;
};

// MCI records (ANSI form) and constants.
constexpr uint32_t MCI_OPEN = 0x803;
constexpr uint32_t MCI_CLOSE = 0x804;
constexpr uint32_t MCI_SET = 0x80D;
constexpr uint32_t MCI_OPEN_SHAREABLE = 0x100;
constexpr uint32_t MCI_OPEN_ELEMENT = 0x200;
constexpr uint32_t MCI_OPEN_TYPE = 0x2000;
constexpr uint32_t MCI_SET_DOOR_OPEN = 0x100;
constexpr uint32_t MCI_SET_DOOR_CLOSED = 0x200;
constexpr uint32_t MCIERR_INVALID_DEVICE_NAME = 263;

struct MCI_OPEN_PARMS {
    uintptr_t dwCallback = 0;
    uint32_t wDeviceID = 0;
    std::string lpstrDeviceType;
    std::string lpstrElementName;
    const char* lpstrAlias = nullptr;
};
struct MCI_GENERIC_PARMS {
    uintptr_t dwCallback = 0;
};

class IMci {
public:
    virtual ~IMci() = default;
    // MCI_OPEN takes an MCI_OPEN_PARMS*, MCI_CLOSE an MCI_GENERIC_PARMS*, MCI_SET nullptr.
    // Returns 0 on success, an MCI error code otherwise.
    virtual uint32_t mciSendCommandA(uint32_t deviceId, uint32_t message, uint32_t flags,
                                     void* parameters) = 0;
};

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;

class IShell {
public:
    virtual ~IShell() = default;
    // Opens a file by its type's default program, or an address; returns a value above
    // 32 on success, 32 or less on failure.
    virtual intptr_t ShellExecuteA(HWND owner, const std::string& verb, const std::string& file,
                                   const std::string& parameters, const std::string& directory,
                                   int showCommand) = 0;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void Clear() = 0;
    virtual void SetImage(const QImage& picture) = 0;
};

// LoadPicture and SavePicture: fail (481 "Invalid picture", 75) when the file cannot be
// read or written.
QImage LoadPicture(const QString& path);
void SavePictureAsBitmap(const QImage& picture, const QString& path);

std::unique_ptr<IDesktop> makeLinuxDesktop(IRegistry& registry);
std::unique_ptr<IMci> makeLinuxMci(IDrives& drives);
std::unique_ptr<IShell> makeLinuxShell();
std::unique_ptr<IClipboard> makeQtClipboard();

}  // namespace lv
