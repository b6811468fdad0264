#pragma once
// The program's process-wide state: the seven settings, the engine option list, the
// drive lists, the disc choice and the playback flags. Every window reads them directly.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace lv {

// The seven settings, in file order ("\Config.cfg").
extern QString languageFile;
extern QString snapshotFolder;
extern int16_t useOverlay;
extern int16_t disableScreenSaver;
extern int16_t snapshotTarget;
extern int16_t wallpaperStyle;
extern int16_t autoPlay;

// The ten option texts handed to the video control with every disc.
extern QStringList vlcOptions;

// Drive list. Both lists count from 1 in the program's design: entry k is at index k-1.
extern QStringList dvdDrives;    // "D:"
extern QStringList driveLabels;  // "FILM (D:)"

extern int16_t selectedDriveIndex;  // drive-menu item chosen last, from 0
extern QString currentDrive;        // "D:" of the drive chosen last
extern QString selectedDrivePath;   // set together with currentDrive
extern bool driveListPending;       // set from start-up until the drive menu holds a drive
extern bool stoppedByUser;          // set by a stop that stopped the engine

// Localized OK and Cancel captions, kept between lookup and assignment.
extern QString okCaption;
extern QString cancelCaption;

// Resets every variable above to its value at process start (tests).
void resetGlobals();

}  // namespace lv
