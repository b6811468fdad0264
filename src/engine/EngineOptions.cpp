#include "engine/EngineOptions.h"

namespace lv {

namespace {

// "name", "no-name" or "name=value"; leading dashes or a colon are tolerated.
struct Parsed {
    QString name;
    bool hasValue = false;
    QString value;
};

Parsed split(QString text) {
    while (text.startsWith(u'-') || text.startsWith(u':')) text.remove(0, 1);
    Parsed p;
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) {
        p.name = text.trimmed();
    } else {
        p.name = text.left(eq).trimmed();
        p.hasValue = true;
        p.value = text.mid(eq + 1);  // a folder may begin or end with blanks
    }
    return p;
}

// A Boolean option: "name" sets it, "no-name" clears it, "name=0/1" sets it as written.
bool flag(const Parsed& p, const QString& name, bool* out) {
    if (p.name == name) {
        *out = !p.hasValue || (p.value.trimmed() != u"0" &&
                               p.value.trimmed().compare(u"false", Qt::CaseInsensitive) != 0);
        return true;
    }
    if (p.name == QStringLiteral("no-") + name && !p.hasValue) {
        *out = false;
        return true;
    }
    return false;
}

}  // namespace

EngineOptions parseEngineOptions(const QStringList& texts) {
    EngineOptions o;
    bool osdSeen = false;
    for (const QString& text : texts) {
        const Parsed p = split(text);
        if (p.name.isEmpty()) continue;  // the list's unused entries are empty
        if (flag(p, QStringLiteral("overlay"), &o.hardwareDecoding)) continue;
        if (flag(p, QStringLiteral("disable-screensaver"), &o.disableScreenSaver)) continue;
        if (flag(p, QStringLiteral("snapshot-preview"), &o.snapshotPreview)) continue;
        if (flag(p, QStringLiteral("snapshot-sequential"), &o.snapshotSequential)) continue;
        if (flag(p, QStringLiteral("osd"), &o.osd)) {
            osdSeen = true;
            continue;
        }
        if (p.hasValue && p.name == u"snapshot-path") {
            o.snapshotPath = p.value;
            continue;
        }
        if (p.hasValue && p.name == u"snapshot-prefix") {
            o.snapshotPrefix = p.value;
            continue;
        }
        if (p.hasValue && p.name == u"snapshot-format") {
            const QString f = p.value.trimmed().toLower();
            if (!f.isEmpty()) o.snapshotFormat = f;
            continue;
        }
        o.mediaOptions << QStringLiteral(":") + (p.hasValue ? p.name + u'=' + p.value : p.name);
    }
    // Memory output already decodes in software; saying so keeps a later change of the
    // player's defaults from turning the GPU path on against the user's setting.
    if (!o.hardwareDecoding) o.mediaOptions << QStringLiteral(":avcodec-hw=none");
    if (osdSeen) o.mediaOptions << (o.osd ? QStringLiteral(":osd") : QStringLiteral(":no-osd"));
    return o;
}

}  // namespace lv
