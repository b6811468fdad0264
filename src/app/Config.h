#pragma once
// "\Config.cfg": the seven settings, one line each, CR LF after each line.
#include <QString>
#include <cstdint>

namespace lv {

struct ConfigValues {
    QString languageFile;
    QString snapshotFolder;
    int16_t useOverlay = 1;
    int16_t disableScreenSaver = 0;
    int16_t snapshotTarget = 0;
    int16_t wallpaperStyle = 0;
    int16_t autoPlay = 0;
};

// The path of "\Config.cfg" in the application folder.
QString configPath();
// Reads the seven items in line order straight into the settings of Globals.h. A failure
// (no file, end of file before the seventh item, a number out of the 16-bit range) is
// thrown with the file closed; the settings read before it keep their new values.
void readConfigurationFile();
// Every writer: the seven lines go to a new file that replaces the old one once it is whole
// on the disk; a failure (its cause named) leaves the old file as it was.
void writeConfigurationFile(const ConfigValues& values);
// The text line as written: unchanged, or in double quotes when it holds a comma, a
// double quote or a line break or begins or ends with a blank, so that the reader gets it
// back whole; a double quote inside the quotes is written twice.
QByteArray configTextLine(const QString& text);
// The number line: a blank (or "-"), the digits, a blank.
QByteArray configNumberLine(int16_t value);

}  // namespace lv
