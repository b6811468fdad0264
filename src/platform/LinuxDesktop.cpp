// The desktop background: the desktop's own setting where it has one (GNOME's
// org.gnome.desktop.background through the gsettings tool), else nothing.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstring>

#include "platform/Desktop.h"
#include "platform/Registry.h"

namespace lv {

namespace {

const QString kSchema = QStringLiteral("org.gnome.desktop.background");
constexpr int kToolTimeoutMs = 10000;

// A REG_SZ value of HKCU "Control Panel\Desktop", "" when missing.
std::string desktopValue(IRegistry& registry, const std::string& name) {
    HKEY key = 0;
    if (registry.RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS)
        return {};
    char buffer[64] = {};
    uint32_t size = sizeof(buffer) - 1;
    uint32_t type = 0;
    std::string value;
    if (registry.RegQueryValueExA(key, name, &type, reinterpret_cast<uint8_t*>(buffer), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        value.assign(buffer, strnlen(buffer, sizeof(buffer) - 1));
    registry.RegCloseKey(key);
    return value;
}

// Windows' reading of the two style values: tiling wins, then "2" stretches, the rest centres.
QString pictureOptions(const std::string& wallpaperStyle, const std::string& tileWallpaper) {
    if (tileWallpaper == "1") return QStringLiteral("wallpaper");
    if (wallpaperStyle == "2") return QStringLiteral("stretched");
    return QStringLiteral("centered");
}

// A GVariant text literal of a string: the tool parses its value argument as one.
QString variantString(const QString& s) {
    QString out = QStringLiteral("'");
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'')) out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

class LinuxDesktop final : public IDesktop {
public:
    explicit LinuxDesktop(IRegistry& registry) : registry_(registry) {}

    int SystemParametersInfoA(uint32_t action, uint32_t, const std::string& path,
                              uint32_t) override {
        if (action != SPI_SETDESKWALLPAPER || path.empty()) return 0;
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (tool.isEmpty()) return 0;
        if (!writable(tool, QStringLiteral("picture-uri"))) return 0;

        const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
        const QString uri = QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
        const QString options = pictureOptions(desktopValue(registry_, "WallpaperStyle"),
                                               desktopValue(registry_, "TileWallpaper"));
        bool ok = set(tool, QStringLiteral("picture-options"), options);
        ok = set(tool, QStringLiteral("picture-uri"), uri) && ok;
        // Desktops with a dark style show this one instead; older schemas lack it.
        if (writable(tool, QStringLiteral("picture-uri-dark")))
            ok = set(tool, QStringLiteral("picture-uri-dark"), uri) && ok;
        return ok ? 1 : 0;
    }

private:
    static bool run(const QString& tool, const QStringList& arguments, QByteArray* out = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(tool, arguments);
        if (!p.waitForStarted(kToolTimeoutMs)) return false;
        p.closeWriteChannel();
        if (!p.waitForFinished(kToolTimeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            return false;
        }
        if (out) *out = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Fails when the schema or the key is missing, which is how we tell a desktop
    // without this setting.
    static bool writable(const QString& tool, const QString& key) {
        QByteArray out;
        return run(tool, {QStringLiteral("writable"), kSchema, key}, &out) &&
               out.trimmed() == "true";
    }

    static bool set(const QString& tool, const QString& key, const QString& value) {
        return run(tool, {QStringLiteral("set"), kSchema, key, variantString(value)});
    }

    IRegistry& registry_;
};

}  // namespace

std::unique_ptr<IDesktop> makeLinuxDesktop(IRegistry& registry) {
    return std::make_unique<LinuxDesktop>(registry);
}

}  // namespace lv
