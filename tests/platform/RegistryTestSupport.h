#pragma once
// Registry calls the hive tests share: a text value set, a key's opening tried.
#include <string>

#include "platform/Registry.h"

namespace lv::registrytest {

inline long setSz(IRegistry& reg, HKEY key, const std::string& name, const std::string& text) {
    return reg.RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.data()),
                              static_cast<uint32_t>(text.size()));
}

// Whether the key opens (it is closed again at once).
inline bool opens(IRegistry& reg, HKEY root, const std::string& path) {
    HKEY k = 0;
    if (reg.RegOpenKeyA(root, path, &k) != ERROR_SUCCESS) return false;
    reg.RegCloseKey(k);
    return true;
}

}  // namespace lv::registrytest
