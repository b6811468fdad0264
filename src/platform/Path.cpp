/*
 * Joins paths purely as text, without touching the disk or resolving "..".
 */
#include "Path.h"

namespace lv {

QString joinPath(const QString& folder, const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    // With no folder the result is relative: "\a" gives "a".
    if (folder.isEmpty()) return n;
    if (n.isEmpty()) return folder;
    if (folder.endsWith(QLatin1Char('/'))) return folder + n;
    return folder + QLatin1Char('/') + n;
}

}  // namespace lv
