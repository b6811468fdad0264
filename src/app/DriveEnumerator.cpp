// The machine's CD and DVD drives, listed for the drive menu.
#include "app/DriveEnumerator.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/OptionsDialog.h"
#include "platform/Services.h"

namespace lv {

int32_t EnumerateDVDDrives(QStringList& labels) {
    labels = QStringList{QString()};
    int32_t count = 0;
    // One pair of buffers serves every drive of this call.
    char volumeName[255];
    char fileSystemName[255];
    std::memset(volumeName, 0, sizeof volumeName);
    std::memset(fileSystemName, 0, sizeof fileSystemName);

    IDrives& drives = *sys().drives;
    char rootsBuffer[255];
    std::memset(rootsBuffer, 0, sizeof rootsBuffer);
    const uint32_t reported = drives.GetLogicalDriveStringsA(sizeof rootsBuffer, rootsBuffer);
    // A list too long for the buffer leaves it untouched: then no root is read from it.
    std::string roots(rootsBuffer, std::min<size_t>(reported, sizeof rootsBuffer));

    for (size_t slash = roots.find('\\'); slash != std::string::npos; slash = roots.find('\\')) {
        const std::string root = roots.substr(0, slash);
        if (drives.GetDriveTypeA(root) == DRIVE_CDROM) {
            ++count;
            labels.resize(count);
            dvdDrives.resize(count);
            dvdDrives[count - 1] = QString::fromLocal8Bit(root.c_str());
            uint32_t serial = 0, maxComponent = 0, flags = 0;
            if (drives.GetVolumeInformationA(root, volumeName, sizeof volumeName, &serial, &maxComponent, &flags,
                                             fileSystemName, sizeof fileSystemName) != 0) {
                labels[count - 1] = QString::fromLocal8Bit(volumeName, static_cast<qsizetype>(strnlen(volumeName, sizeof volumeName)));
            } else {
                labels[count - 1] = SetCaptionfromINI(QStringLiteral("06"), QStringLiteral("<Please insert a DVD>"));
            }
            labels[count - 1] += QStringLiteral(" (") + QString::fromLocal8Bit(root.c_str()) + QLatin1Char(')');
        }
        // Past the root, its backslash and the NUL behind it.
        roots = root.size() + 2 < roots.size() ? roots.substr(root.size() + 2) : std::string();
    }

    OptionsDialog& dialog = OptionsDialog::instance();
    int32_t result = count;
    if (labels[0].isEmpty()) {
        labels.clear();
        dialog.dvdsList[0]->setText(
            SetCaptionfromINI(QStringLiteral("05"), QStringLiteral("<No DVD drives were found>")));
        result = 0;
    }
    while (dialog.dvdsList.size() > 1) {
        QAction* item = dialog.dvdsList.back();
        dialog.dvdsList.pop_back();
        dialog.openMenu->removeAction(item);
        // A menu on the screen may still refer to it for a moment.
        item->deleteLater();
    }
    return result;
}

}  // namespace lv
