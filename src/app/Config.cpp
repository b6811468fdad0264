#include "app/Config.h"

#include "app/Globals.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

QString configPath() {
    if (!sys().process) throw RuntimeFailure(failure::ObjectRequired, "Object required");
    return joinPath(sys().process->AppPath(), QStringLiteral("\\Config.cfg"));
}

void readConfigurationFile() {
    // The reader closes the file however it is left, so a failure reaches the caller with
    // the file closed; settings read before the failing item keep their new values.
    SequentialReader in(configPath());
    languageFile = in.inputText();
    snapshotFolder = in.inputText();
    useOverlay = in.inputInt16();
    disableScreenSaver = in.inputInt16();
    snapshotTarget = in.inputInt16();
    wallpaperStyle = in.inputInt16();
    autoPlay = in.inputInt16();
    in.close();
}

void writeConfigurationFile(const ConfigValues& values) {
    // The new file replaces the old one only once it is whole on the disk.
    SequentialWriter out(configPath());
    out.printLine(configTextLine(values.languageFile));
    out.printLine(configTextLine(values.snapshotFolder));
    out.printLine(configNumberLine(values.useOverlay));
    out.printLine(configNumberLine(values.disableScreenSaver));
    out.printLine(configNumberLine(values.snapshotTarget));
    out.printLine(configNumberLine(values.wallpaperStyle));
    out.printLine(configNumberLine(values.autoPlay));
    out.close();
}

QByteArray configTextLine(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // A text the reader would not get back whole as it stands goes in double quotes: a
    // comma would end it early, blanks at its ends would be dropped, a line break would
    // split it, a leading quote would be taken for quoting. A quote inside is doubled.
    const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
                       bytes.contains('\n') ||
                       (!bytes.isEmpty() && (blank(bytes.front()) || blank(bytes.back())));
    if (!quote) return bytes;
    QByteArray quoted = bytes;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray configNumberLine(int16_t value) {
    const int v = value;
    const QByteArray digits = QByteArray::number(v < 0 ? -v : v);
    return (v < 0 ? QByteArray("-") : QByteArray(" ")) + digits + ' ';
}

}  // namespace lv
