// The property-bag text a window stores for its folder browser: any text either fails
// with the host's error 13 or gives a bag whose text reads back to the same bag, and a
// control loaded from it stores what it loaded.
#include <memory>

#include "FuzzSupport.h"
#include "folderbrowse/FolderBrowse.h"
#include "platform/ControlHost.h"

using namespace lv;

namespace {

QByteArray storedBy(UserControl& control) { return SaveUserControl(control).toText().toUtf8(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    PropertyBag bag;
    try {
        bag = PropertyBag::fromText(text);
    } catch (const RuntimeFailure& e) {
        fuzz::check(e.number() == failure::TypeMismatch, "malformed text fails with another error");
        return 0;
    }
    const QString once = bag.toText();
    QString twice;
    try {
        twice = PropertyBag::fromText(once).toText();
    } catch (const RuntimeFailure&) {
        fuzz::fail("the text of a bag does not read back", once.toUtf8());
    }
    fuzz::check(once == twice, "a bag's text reads back to another bag", once.toUtf8(), twice.toUtf8());

    std::unique_ptr<FolderBrowse> control;
    try {
        control.reset(FolderBrowse::FromStoredText(text, nullptr, true));
    } catch (const RuntimeFailure&) {
        return 0;  // a value that does not convert to its property's type
    }
    const QByteArray stored = storedBy(*control);
    std::unique_ptr<FolderBrowse> again;
    try {
        again.reset(FolderBrowse::FromStoredText(QString::fromUtf8(stored), nullptr, true));
    } catch (const RuntimeFailure&) {
        fuzz::fail("what a control stored does not load", stored);
    }
    fuzz::check(storedBy(*again) == stored, "a control stores other text after loading its own", stored,
                storedBy(*again));
    return 0;
}
