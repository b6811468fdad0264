// The AutoPlay registration: the handler for inserted video DVDs, in the registry and, on
// Linux, as the desktop's default application for video DVDs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <string>

#include "app/OptionsDialog.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/Services.h"

namespace lv {

namespace {

const std::string kEventKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\EventHandlers\\PlayDVDMovieOnArrival";
const std::string kHandlerKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\Handlers\\LumivueDVDMovieOnArrival";
const std::string kHandlerName = "LumivueDVDMovieOnArrival";
const std::string kProgId = "PlayWithTeskLumivue";
const std::string kVerbKey = "DVD\\shell\\PlayWithLumivue";
const std::string kDvdShell = "DVD\\shell";

// The executable: "Lumivue" in the application folder (no extension on Linux).
QString executablePath() {
    return joinPath(sys().process->AppPath(), QStringLiteral("Lumivue"));
}

// REG_SZ text without a terminating NUL: the byte count is the text's length in bytes.
void setText(IRegistry& reg, HKEY key, const std::string& name, const QByteArray& text) {
    reg.RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.constData()),
                       static_cast<uint32_t>(text.size()));
}

// Creates (or opens) a key, writes one value into it when it could, and closes it.
void createAndSet(IRegistry& reg, HKEY root, const std::string& path, const std::string& name,
                  const QByteArray& text) {
    HKEY key = 0;
    if (reg.RegCreateKeyA(root, path, &key) != ERROR_SUCCESS) return;
    setText(reg, key, name, text);
    reg.RegCloseKey(key);
}

void createOnly(IRegistry& reg, HKEY root, const std::string& path) {
    HKEY key = 0;
    if (reg.RegCreateKeyA(root, path, &key) == ERROR_SUCCESS) reg.RegCloseKey(key);
}

// False when the system has no AutoPlay event key: then nothing at all is registered.
bool registerInRegistry(IRegistry& reg) {
    const QByteArray icon = '"' + executablePath().toUtf8() + '"';
    const QByteArray command = icon + " %1";

    HKEY key = 0;
    if (reg.RegOpenKeyA(HKEY_LOCAL_MACHINE, kEventKey, &key) != ERROR_SUCCESS) return false;
    setText(reg, key, kHandlerName, QByteArray());
    reg.RegCloseKey(key);

    if (reg.RegCreateKeyA(HKEY_LOCAL_MACHINE, kHandlerKey, &key) == ERROR_SUCCESS) {
        setText(reg, key, "Action", "Play DVD");
        setText(reg, key, "DefaultIcon", icon);
        setText(reg, key, "InvokeProgID", QByteArray::fromStdString(kProgId));
        setText(reg, key, "InvokeVerb", "Play");
        setText(reg, key, "Provider", "Quorvane Lumivue");
        reg.RegCloseKey(key);
    }

    createOnly(reg, HKEY_CLASSES_ROOT, kProgId);
    createOnly(reg, HKEY_CLASSES_ROOT, kProgId + "\\shell");
    createOnly(reg, HKEY_CLASSES_ROOT, kProgId + "\\shell\\Play");
    createAndSet(reg, HKEY_CLASSES_ROOT, kProgId + "\\shell\\Play\\command", "", command);

    createAndSet(reg, HKEY_CLASSES_ROOT, kVerbKey, "", "Play With Lumivue");
    createAndSet(reg, HKEY_CLASSES_ROOT, kVerbKey + "\\command", "", command);

    if (reg.RegOpenKeyA(HKEY_CLASSES_ROOT, kDvdShell, &key) != ERROR_SUCCESS) return true;
    setText(reg, key, "", "PlayWithLumivue");
    reg.RegCloseKey(key);
    return true;
}

void removeFromRegistry(IRegistry& reg) {
    reg.RegDeleteKeyA(HKEY_CLASSES_ROOT, kProgId + "\\shell\\Play\\command");
    reg.RegDeleteKeyA(HKEY_CLASSES_ROOT, kProgId + "\\shell\\Play");
    reg.RegDeleteKeyA(HKEY_CLASSES_ROOT, kProgId + "\\shell");
    reg.RegDeleteKeyA(HKEY_CLASSES_ROOT, kProgId);
    reg.RegDeleteKeyA(HKEY_LOCAL_MACHINE, kHandlerKey);
    reg.RegDeleteKeyA(HKEY_CLASSES_ROOT, kVerbKey + "\\command");
    reg.RegDeleteKeyA(HKEY_CLASSES_ROOT, kVerbKey);

    HKEY key = 0;
    if (reg.RegCreateKeyA(HKEY_LOCAL_MACHINE, kEventKey, &key) == ERROR_SUCCESS) {
        reg.RegDeleteValueA(key, kHandlerName);
        reg.RegCloseKey(key);
    }

    if (reg.RegOpenKeyA(HKEY_CLASSES_ROOT, kDvdShell, &key) != ERROR_SUCCESS) return;
    setText(reg, key, "", "play");
    reg.RegCloseKey(key);
}

// ---- The desktop side (freedesktop.org) ----

const QString kDesktopId = QStringLiteral("lumivue.desktop");
const QString kDvdType = QStringLiteral("x-content/video-dvd");
const QString kDefaultsSection = QStringLiteral("[Default Applications]");

// $VAR, or the home folder followed by the fallback; empty when neither is known, so that
// nothing is ever written relative to the working folder.
QString xdgFolder(const char* variable, const char* homeFallback) {
    const QString set = sys().process->Environ(QString::fromLatin1(variable));
    if (!set.isEmpty() && QDir::isAbsolutePath(set)) return set;
    const QString home = sys().process->Environ(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
    return home + QLatin1Char('/') + QString::fromLatin1(homeFallback);
}

// One argument of a desktop entry's Exec line: quoted, with the characters that are
// special inside quotes escaped, then escaped again as a desktop-entry string value.
QString execArgument(const QString& argument) {
    QString quoted;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QString value;
    for (QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return QLatin1Char('"') + value + QLatin1Char('"');
}

void writeDesktopEntry(const QString& dataHome) {
    const QString exe = executablePath();
    if (exe.contains(QLatin1Char('\n')) || exe.contains(QLatin1Char('\r'))) return;
    const QString folder = dataHome + QStringLiteral("/applications");
    if (!QDir().mkpath(folder)) return;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Lumivue\n");
    text += QStringLiteral("GenericName=DVD Player\n");
    text += QStringLiteral("Comment=Play With Lumivue\n");
    // The file manager hands over the disc's mount point; the program turns it into the
    // drive root it opens.
    text += QStringLiteral("Exec=") + execArgument(exe) + QStringLiteral(" %f\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("MimeType=") + kDvdType + QStringLiteral(";\n");
    replaceFileWhole(folder + QLatin1Char('/') + kDesktopId, text.toUtf8());
}

// mimeapps.list as lines, kept exactly as they were except for the one entry changed.
struct MimeApps {
    QStringList lines;
    bool endsWithNewline = true;
};

// False when the file is not text in the key-file form: then it is left alone.
bool parseMimeApps(const QByteArray& bytes, MimeApps& out) {
    if (bytes.contains('\0')) return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return false;
    out.lines = text.split(QLatin1Char('\n'));
    out.endsWithNewline = text.endsWith(QLatin1Char('\n'));
    if (out.endsWithNewline) out.lines.removeLast();
    if (text.isEmpty()) out.lines.clear();
    for (const QString& raw : out.lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) return false;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) return false;
    }
    return true;
}

QByteArray joinMimeApps(const MimeApps& m) {
    QString text = m.lines.join(QLatin1Char('\n'));
    if (!m.lines.isEmpty() && m.endsWithNewline) text += QLatin1Char('\n');
    return text.toUtf8();
}

bool isSection(const QString& line) { return line.trimmed().startsWith(QLatin1Char('[')); }

bool isDvdEntry(const QString& line, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char('['))) return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0 || t.left(eq).trimmed() != kDvdType) return false;
    if (value) *value = t.mid(eq + 1).trimmed();
    return true;
}

// The other applications of a list; a blank entry names none.
QStringList othersThanUs(const QString& value) {
    QStringList ids;
    for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty() && id.trimmed() != kDesktopId) ids << id.trimmed();
    return ids;
}

bool namesUs(const QString& value) {
    for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (id.trimmed() == kDesktopId) return true;
    return false;
}

QString entryLine(const QStringList& ids) {
    return kDvdType + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
}

// Puts us first in the list of default applications for video DVDs; the applications
// named there before stay behind us, so that removing us gives them back.
void makeDefault(MimeApps& m) {
    qsizetype header = -1;
    for (qsizetype i = 0; i < m.lines.size(); ++i) {
        if (m.lines[i].trimmed() == kDefaultsSection) {
            header = i;
            break;
        }
    }
    if (header < 0) {
        m.lines << kDefaultsSection << entryLine({kDesktopId});
        return;
    }
    for (qsizetype i = header + 1; i < m.lines.size() && !isSection(m.lines[i]); ++i) {
        QString value;
        if (isDvdEntry(m.lines[i], &value)) {
            m.lines[i] = entryLine(QStringList{kDesktopId} + othersThanUs(value));
            return;
        }
    }
    m.lines.insert(header + 1, entryLine({kDesktopId}));
}

void removeDefault(MimeApps& m) {
    qsizetype header = -1;      // the defaults section being read, or -1
    QList<qsizetype> touched;  // the headers of the defaults sections we took a line from
    for (qsizetype i = 0; i < m.lines.size(); ++i) {
        if (isSection(m.lines[i])) {
            header = m.lines[i].trimmed() == kDefaultsSection ? i : -1;
            continue;
        }
        QString value;
        if (header < 0 || !isDvdEntry(m.lines[i], &value)) continue;
        if (!namesUs(value)) continue;  // not ours: leave the line as it is
        const QStringList rest = othersThanUs(value);
        if (rest.isEmpty()) {
            m.lines.removeAt(i--);
        } else {
            m.lines[i] = entryLine(rest);
        }
        if (touched.isEmpty() || touched.back() != header) touched << header;
    }
    // A defaults section that taking our line left with nothing at all in it is the one
    // registering added. Sections we took nothing from stay as they are.
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        if (*it + 1 == m.lines.size() || isSection(m.lines[*it + 1])) m.lines.removeAt(*it);
    }
}

void updateMimeApps(const QString& configHome, bool enable) {
    const QString path = configHome + QStringLiteral("/mimeapps.list");
    QFileInfo info(path);
    MimeApps m;
    if (info.exists()) {
        // A read-only file is left as it is, whoever runs the program.
        const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & writeBits)) return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = f.readAll();
        f.close();
        if (!parseMimeApps(bytes, m)) return;  // not ours to repair
    } else if (!enable) {
        return;
    } else if (!QDir().mkpath(configHome)) {
        return;
    }
    const QByteArray before = joinMimeApps(m);
    if (enable)
        makeDefault(m);
    else
        removeDefault(m);
    const QByteArray after = joinMimeApps(m);
    if (info.exists() && after == before) return;
    if (info.exists() && after.isEmpty()) {
        QFile::remove(path);  // nothing but what registering wrote
        return;
    }
    replaceFileWhole(path, after);
}

}  // namespace

void OptionsDialog::registerXdgHandler(bool enable) {
    const QString dataHome = xdgFolder("XDG_DATA_HOME", ".local/share");
    const QString configHome = xdgFolder("XDG_CONFIG_HOME", ".config");
    if (!dataHome.isEmpty()) {
        if (enable)
            writeDesktopEntry(dataHome);
        else
            QFile::remove(dataHome + QStringLiteral("/applications/") + kDesktopId);
    }
    if (!configHome.isEmpty()) updateMimeApps(configHome, enable);
}

void OptionsDialog::RegisterAutoPlay(int16_t enable) {
    IRegistry* reg = sys().registry;
    if (enable != 0) {
        // A registration skipped in the registry is skipped on the desktop too.
        if (!reg || !registerInRegistry(*reg)) return;
    } else if (reg) {
        removeFromRegistry(*reg);
    }
    if (sys().process) registerXdgHandler(enable != 0);
}

}  // namespace lv
