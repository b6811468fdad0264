#pragma once
// GetPrivateProfileStringA with the rules of the Windows reader: sections and keys
// compared without regard to case, blanks around keys and values dropped, one pair of
// enclosing quotes dropped, at most size-1 characters copied and a NUL put after them,
// the default copied when the file, the section or the key is missing.
#include <cstdint>
#include <string>

namespace lv {

// Returns the count of characters copied, NUL not included. The bytes of buffer behind
// the NUL are left as they were.
uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                  const std::string& defaultText, char* buffer, uint32_t size,
                                  const std::string& fileName);

}  // namespace lv
