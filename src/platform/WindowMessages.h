#pragma once
// The rest of the Windows message vocabulary that the Qt windowing produces: mouse-key
// flags, the other mouse messages, and the packing of a point into lParam.
#include <cstdint>

#include "platform/Windowing.h"

namespace lv {

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;

// MAKELPARAM(low, high): two 16-bit words in the low 32 bits, zero-extended.
constexpr LPARAM makeLParam(int low, int high) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

// The virtual-key code of a Qt key (Qt::Key value and modifiers), 0 when it has none.
uint32_t virtualKeyOf(int qtKey, int qtModifiers);

}  // namespace lv
