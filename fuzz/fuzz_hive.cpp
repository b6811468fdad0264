// The registry hive file: any file either loads or is set aside; a loaded hive saves,
// and what it saves loads again and saves to the same bytes.
#include <QDir>

#include "FuzzSupport.h"
#include "platform/Registry.h"

using namespace lv;

namespace {

QString folder;
QString hivePath;

QStringList setAside() {
    return QDir(folder).entryList({QStringLiteral("registry.hive.corrupt-*")}, QDir::Files);
}

// Loads the hive at hivePath and makes it write itself: a value set and deleted again
// leaves the tree as loaded. False when the file was set aside.
bool loadAndSave() {
    std::unique_ptr<IRegistry> reg = makeHiveRegistry(hivePath);
    if (!setAside().isEmpty()) return false;
    const uint8_t one = 1;
    if (reg->RegSetValueExA(HKEY_CURRENT_USER, "lumivue-fuzz", 0, REG_SZ, &one, 1) != ERROR_SUCCESS ||
        reg->RegDeleteValueA(HKEY_CURRENT_USER, "lumivue-fuzz") != ERROR_SUCCESS)
        fuzz::fail("a value cannot be set and deleted on the root of a loaded hive");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    folder = fuzz::scratch(QStringLiteral("hive"));
    hivePath = folder + QStringLiteral("/registry.hive");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::emptyFolder(folder);
    fuzz::writeFile(hivePath, fuzz::bytes(data, size));
    if (!loadAndSave()) {
        // Set aside, never lost: the bytes are kept whole under another name.
        const QStringList aside = setAside();
        fuzz::check(aside.size() == 1 && fuzz::readFile(folder + QLatin1Char('/') + aside[0]) == fuzz::bytes(data, size),
                    "an unreadable hive is not kept aside whole");
        return 0;
    }
    const QByteArray first = fuzz::readFile(hivePath);
    if (!loadAndSave()) fuzz::fail("a saved hive does not load again", first);
    const QByteArray second = fuzz::readFile(hivePath);
    fuzz::check(first == second, "load, save, reload and save give other bytes", first, second);
    return 0;
}
