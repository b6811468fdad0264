#pragma once
#include <QStringList>
#include <cstdint>

namespace lv {

// Lists every CD or DVD drive into dvdDrives and labels (the menu captions), trims the
// drive menu to item 0 (captioned "05" when no drive exists) and returns the count.
int32_t EnumerateDVDDrives(QStringList& labels);

}  // namespace lv
