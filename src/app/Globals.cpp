/*
 * Holds the storage for the process-wide state and puts it back to its start values on request.
 * Changing a variable triggers nothing by itself: a new useOverlay, for example, reaches
 * vlcOptions only when MainForm::SaveOptions runs again. A variable added here also needs a line
 * in resetGlobals.
 */
#include "Globals.h"

namespace lv {

QString languageFile;
QString snapshotFolder;
int16_t useOverlay = 0;
int16_t disableScreenSaver = 0;
int16_t snapshotTarget = 0;
int16_t wallpaperStyle = 0;
int16_t autoPlay = 0;
QStringList vlcOptions;
QStringList dvdDrives;
QStringList driveLabels;
int16_t selectedDriveIndex = 0;
QString currentDrive;
QString selectedDrivePath;
bool driveListPending = false;
bool stoppedByUser = false;
QString okCaption;
QString cancelCaption;

void resetGlobals() {
    languageFile.clear();
    snapshotFolder.clear();
    useOverlay = disableScreenSaver = snapshotTarget = wallpaperStyle = autoPlay = 0;
    vlcOptions.clear();
    dvdDrives.clear();
    driveLabels.clear();
    selectedDriveIndex = 0;
    currentDrive.clear();
    selectedDrivePath.clear();
    driveListPending = false;
    stoppedByUser = false;
    okCaption.clear();
    cancelCaption.clear();
}

}  // namespace lv
