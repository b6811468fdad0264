// mimeapps.list under AutoPlay's register and unregister: whatever the file holds,
// registering twice writes what registering once did, and after unregistering no
// default for video DVDs names us.
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <memory>

#include "FuzzSupport.h"
#include "app/OptionsDialog.h"
#include "fakes/FakePlatform.h"

using namespace lv;

namespace {

fakes::FakeProcess process;
std::unique_ptr<IRegistry> registry;
OptionsDialog* dialog = nullptr;  // never destroyed, like the application
QString configHome;
QString mimeApps;

const QString kUs = QStringLiteral("lumivue.desktop");

// The application lists of the video-DVD defaults, section by section in file order.
QList<QStringList> dvdDefaults(const QByteArray& file) {
    QList<QStringList> found;
    bool inDefaults = false;
    for (const QString& raw : QString::fromUtf8(file).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDefaults = line == QLatin1String("[Default Applications]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inDefaults || line.startsWith(QLatin1Char('#')) || eq <= 0 ||
            line.left(eq).trimmed() != QLatin1String("x-content/video-dvd"))
            continue;
        QStringList ids;
        for (const QString& id : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) ids << id.trimmed();
        found << ids;
    }
    return found;
}

void setAutoPlay(bool enable) { dialog->RegisterAutoPlay(enable ? 1 : 0); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    fuzz::ensureApplication();
    const QString home = fuzz::scratch(QStringLiteral("mimeapps"));
    configHome = home + QStringLiteral("/config");
    mimeApps = configHome + QStringLiteral("/mimeapps.list");
    process.appPath = home + QStringLiteral("/app");
    process.environment[QStringLiteral("HOME")] = home;
    process.environment[QStringLiteral("XDG_CONFIG_HOME")] = configHome;
    process.environment[QStringLiteral("XDG_DATA_HOME")] = home + QStringLiteral("/data");
    registry = makeHiveRegistry(QString());  // in memory; a fresh one has the AutoPlay event key
    Services s;
    s.process = &process;
    s.registry = registry.get();
    installServices(s);
    dialog = new OptionsDialog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray before = fuzz::bytes(data, size);
    QDir().mkpath(configHome);
    fuzz::writeFile(mimeApps, before);

    setAutoPlay(true);
    const QByteArray registered = fuzz::readFile(mimeApps);
    setAutoPlay(true);
    fuzz::check(fuzz::readFile(mimeApps) == registered, "registering twice differs from once", registered,
                fuzz::readFile(mimeApps));
    if (registered != before) {
        // Changed, so the file was ours to change: we are now the first DVD default.
        const QList<QStringList> defaults = dvdDefaults(registered);
        fuzz::check(!defaults.isEmpty() && !defaults[0].isEmpty() && defaults[0][0] == kUs,
                    "after registering we are not the first DVD default", before, registered);
    }

    setAutoPlay(false);
    const QByteArray removed = fuzz::readFile(mimeApps);
    setAutoPlay(false);
    fuzz::check(fuzz::readFile(mimeApps) == removed, "unregistering twice differs from once", removed,
                fuzz::readFile(mimeApps));
    if (registered != before) {
        for (const QStringList& ids : dvdDefaults(removed))
            fuzz::check(!ids.contains(kUs), "after unregistering a DVD default still names us", registered, removed);
    }
    return 0;
}
