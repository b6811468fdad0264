/*
 * Supplies the main window with its stored settings and the user's desktop folder, which the
 * options dialog's Form_Load uses when no snapshot folder is set.
 */
#include <vector>

#include "app/Config.h"
#include "app/MainForm.h"
#include "platform/Services.h"

namespace lv {

bool MainForm::LoadConfigurations() {
    readConfigurationFile();
    return true;
}

QString MainForm::GetDesktopFolder() {
    IRegistry* reg = sys().registry;
    if (!reg) return QString();
    HKEY key = 0;
    if (reg->RegOpenKeyExA(HKEY_CURRENT_USER,
                           "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           0, KEY_READ, &key) != ERROR_SUCCESS)
        return QString();
    std::vector<uint8_t> buffer(255, 0);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    uint32_t type = REG_NONE;
    QString result;
    // A value longer than 255 bytes fails here with ERROR_MORE_DATA, so the result stays empty, as
    // it does for a missing one.
    if (reg->RegQueryValueExA(key, "Desktop", &type, buffer.data(), &size) == ERROR_SUCCESS) {
        // The text without its terminating NUL.
        size_t n = 0;
        // The stored size may count the NUL: four characters and a NUL give size 5, and n stops at
        // 4.
        const size_t limit = size < buffer.size() ? size : buffer.size();
        while (n < limit && buffer[n] != 0) ++n;
        result = QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()),
                                   static_cast<qsizetype>(n));
    }
    reg->RegCloseKey(key);
    return result;
}

}  // namespace lv
