// The clipboard through Qt.
#include <QClipboard>
#include <QGuiApplication>

#include "platform/Desktop.h"
#include "platform/Failure.h"

namespace lv {

namespace {

class QtClipboard final : public IClipboard {
public:
    void Clear() override { board()->clear(); }
    void SetImage(const QImage& picture) override { board()->setImage(picture); }

private:
    // The application object is looked up on each call and no clipboard pointer is kept. Without
    // an application object, or with one that has no GUI, the cast gives null and the call throws
    // before QGuiApplication::clipboard() is reached.
    static QClipboard* board() {
        QClipboard* c = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                            ? QGuiApplication::clipboard()
                            : nullptr;
        if (!c) throw RuntimeFailure(521, "Can't open Clipboard");
        return c;
    }
};

}  // namespace

std::unique_ptr<IClipboard> makeQtClipboard() { return std::make_unique<QtClipboard>(); }

}  // namespace lv
