// Config.cfg: whatever the file holds, reading it either fails cleanly or gives seven
// settings; writing those and reading them back gives the same seven again.
#include "FuzzSupport.h"
#include "app/Config.h"
#include "app/Globals.h"
#include "fakes/FakePlatform.h"
#include "platform/Failure.h"

using namespace lv;

namespace {

fakes::FakeProcess process;

ConfigValues current() {
    return ConfigValues{languageFile,       snapshotFolder, useOverlay, disableScreenSaver,
                        snapshotTarget,     wallpaperStyle, autoPlay};
}

QByteArray describe(const ConfigValues& v) {
    return v.languageFile.toUtf8() + '|' + v.snapshotFolder.toUtf8() + '|' +
           QByteArray::number(v.useOverlay) + ',' + QByteArray::number(v.disableScreenSaver) + ',' +
           QByteArray::number(v.snapshotTarget) + ',' + QByteArray::number(v.wallpaperStyle) + ',' +
           QByteArray::number(v.autoPlay);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    process.appPath = fuzz::scratch(QStringLiteral("config"));
    Services s;
    s.process = &process;
    installServices(s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::emptyFolder(process.appPath);
    fuzz::writeFile(configPath(), fuzz::bytes(data, size));
    resetGlobals();
    try {
        readConfigurationFile();
    } catch (const RuntimeFailure&) {
        return 0;  // a clean failure is the answer for a file that is not seven settings
    }
    const ConfigValues read = current();
    try {
        writeConfigurationFile(read);
    } catch (const RuntimeFailure& e) {
        fuzz::fail("writing the settings just read fails", QByteArray::fromStdString(e.description()));
    }
    const QByteArray written = fuzz::readFile(configPath());
    resetGlobals();
    try {
        readConfigurationFile();
    } catch (const RuntimeFailure& e) {
        fuzz::fail("the file just written does not read", written, QByteArray::fromStdString(e.description()));
    }
    fuzz::check(describe(current()) == describe(read), "a write/read round trip changes the settings",
                describe(read), describe(current()));
    return 0;
}
