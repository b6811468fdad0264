#pragma once
// The option texts that come with a disc address ("no-overlay", "snapshot-path=/x", ...),
// taken in list order, a later entry for the same option deciding. The snapshot and
// screen-saver options are carried out by the engine layer itself; the others go to
// libvlc as media options.
#include <QString>
#include <QStringList>

namespace lv {

struct EngineOptions {
    bool hardwareDecoding = true;    // "overlay" / "no-overlay"
    bool disableScreenSaver = true;  // "disable-screensaver" / "no-disable-screensaver"
    bool osd = true;                 // "osd" / "no-osd"
    bool snapshotPreview = true;     // "snapshot-preview" / "no-snapshot-preview"
    bool snapshotSequential = false; // "snapshot-sequential"
    QString snapshotPath;            // "snapshot-path=": empty means the pictures folder
    QString snapshotPrefix = QStringLiteral("vlcsnap-");
    QString snapshotFormat = QStringLiteral("png");
    // What libvlc receives for the media, each with its leading colon, in list order.
    QStringList mediaOptions;
};

EngineOptions parseEngineOptions(const QStringList& texts);

}  // namespace lv
