// Snapshots: the engine writes the frame as a JPEG; for the clipboard and wallpaper
// targets the picture is picked up again from the hidden file list and handed on.
#include <QByteArray>
#include <QImage>

#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "platform/Failure.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

namespace {

constexpr uint64_t kMinimumFreeBytes = 10240;
constexpr int32_t kSnapshotKey = 83;  // a capital S
constexpr uint32_t kEngineWriteWaitMs = 500;
const QString kWallpaperFile = QStringLiteral("\\Lumivue-Wallpaper.bmp");

// A REG_SZ value as stored by the program: the text's bytes, no NUL.
void setText(IRegistry& registry, HKEY key, const char* name, const QByteArray& text) {
    registry.RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.constData()),
                            static_cast<uint32_t>(text.size()));
}

}  // namespace

void MainForm::Snapshot() {
    uint64_t available = 0, total = 0, totalFree = 0;
    if (IDrives* drives = sys().drives;
        drives && drives->GetDiskFreeSpaceExA(snapshotFolder.toStdString(), &available, &total, &totalFree))
        freeBytesAvailable = available;
    if (freeBytesAvailable < kMinimumFreeBytes) {
        if (IModal* modal = sys().modal) {
            const QString text = SetCaptionfromINI(QStringLiteral("036"), QStringLiteral("Insufficient disk space."));
            modal->MsgBox(text, vbOKOnly | vbCritical, SetCaptionfromINI(QStringLiteral("010"), QStringLiteral("Error")));
        }
        return;
    }

    // From here on a failure ends the snapshot silently; what was done stays done.
    try {
        if (!stage) return;
        stage->setVariable(QStringLiteral("key-snapshot"), kSnapshotKey);
        stage->setVariable(QStringLiteral("key-pressed"), kSnapshotKey);
        if (IProcess* process = sys().process) process->Sleep(kEngineWriteWaitMs);
        if (snapshotTarget <= 0) return;

        tempImages.refresh();
        if (tempImages.ListCount() == 0) return;
        const QString folder = tempImages.path();
        const QString picturePath = joinPath(folder, tempImages.List(tempImages.ListCount() - 1));

        if (snapshotTarget == 1) {
            IClipboard* clipboard = sys().clipboard;
            if (!clipboard) return;
            clipboard->Clear();
            const QImage picture = LoadPicture(picturePath);
            clipboard->SetImage(picture);
            deleteFile(picturePath);
        } else if (snapshotTarget == 2) {
            const QImage picture = LoadPicture(picturePath);
            const QString bitmapPath = joinPath(folder, kWallpaperFile);
            SavePictureAsBitmap(picture, bitmapPath);
            SetWallpaper(bitmapPath, wallpaperStyle);
            deleteFile(picturePath);
        }
    } catch (const RuntimeFailure&) {
    }
}

void MainForm::SetWallpaper(const QString& path, int style) {
    IRegistry* registry = sys().registry;
    if (!registry) return;
    const int code = 48 + style;
    // Character codes go to 255; a style beyond that names no character.
    if (code < 0 || code > 255)
        throw RuntimeFailure(failure::InvalidProcedureCall, "Invalid procedure call or argument");
    HKEY key = 0;
    if (registry->RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS) return;
    setText(*registry, key, "WallpaperStyle", QString(QChar(code)).toLocal8Bit());
    setText(*registry, key, "Wallpaper", path.toLocal8Bit());
    setText(*registry, key, "TileWallpaper", style == 1 ? QByteArray("1") : QByteArray("0"));
    registry->RegCloseKey(key);
    if (IDesktop* desktop = sys().desktop)
        desktop->SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, path.toStdString(),
                                       SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}

}  // namespace lv
