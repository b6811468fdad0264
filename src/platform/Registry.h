#pragma once
// The registry calls the program makes, in their Windows shape, so that byte counts,
// buffer sizes and return codes can be tested exactly. On Linux the registry is a
// per-user hive file (see HiveRegistry).
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

using HKEY = intptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = static_cast<HKEY>(0x80000000LL);
constexpr HKEY HKEY_CURRENT_USER = static_cast<HKEY>(0x80000001LL);
constexpr HKEY HKEY_LOCAL_MACHINE = static_cast<HKEY>(0x80000002LL);

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_MORE_DATA = 234;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t KEY_READ = 0x20019;

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Opens an existing key.
    virtual long RegOpenKeyA(HKEY root, const std::string& subKey, HKEY* result) = 0;
    virtual long RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t options,
                               uint32_t samDesired, HKEY* result) = 0;
    // Opens a key, creating it and every missing key above it.
    virtual long RegCreateKeyA(HKEY root, const std::string& subKey, HKEY* result) = 0;
    // Reads a value into data (capacity *size bytes). REG_SZ data is stored without a NUL
    // and handed back with one; a value that does not fit, its NUL included, fails with
    // ERROR_MORE_DATA and *size set to the bytes needed. An empty name reads the default value.
    virtual long RegQueryValueExA(HKEY key, const std::string& valueName, uint32_t* type,
                                  uint8_t* data, uint32_t* size) = 0;
    // Writes size bytes of data as the value; an empty name writes the default value.
    virtual long RegSetValueExA(HKEY key, const std::string& valueName, uint32_t reserved,
                                uint32_t type, const uint8_t* data, uint32_t size) = 0;
    // Deletes a key that has no subkeys.
    virtual long RegDeleteKeyA(HKEY root, const std::string& subKey) = 0;
    virtual long RegDeleteValueA(HKEY key, const std::string& valueName) = 0;
    virtual long RegCloseKey(HKEY key) = 0;
};

// The registry as a hive file: keys case-insensitive and case-preserving, written
// atomically (temp file + rename) after every change. An empty path keeps the hive in
// memory only (tests). A new hive holds what a fresh system holds. A hive file that
// cannot be read is kept aside under another name and a new hive started.
// The current user's "Shell Folders" values "Desktop" and "Local AppData" are answered
// from the XDG user dirs.
std::unique_ptr<IRegistry> makeHiveRegistry(const QString& hivePath);
// The per-user hive: $XDG_CONFIG_HOME/Lumivue/registry.hive.
QString defaultHivePath();

}  // namespace lv
