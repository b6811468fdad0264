#pragma once
// The one path-join helper. Program texts name files inside a folder as "\Config.cfg";
// on Linux that is the file Config.cfg inside the folder, joined with '/'.
#include <QString>

namespace lv {

// Joins folder and name with one separator. A name written with leading backslashes
// ("\Lang\English.ini") has its backslashes turned into separators first.
QString joinPath(const QString& folder, const QString& name);

}  // namespace lv
