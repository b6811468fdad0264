// Placeholder definitions, replaced by the windowing, desktop, tray and clipboard services.
#include "platform/Desktop.h"
#include "platform/Windowing.h"

namespace lv {
std::unique_ptr<IWindowing> makeQtWindowing() { return nullptr; }
QImage LoadPicture(const QString&) { return {}; }
void SavePictureAsBitmap(const QImage&, const QString&) {}
std::unique_ptr<IDesktop> makeLinuxDesktop(IRegistry&) { return nullptr; }
std::unique_ptr<IMci> makeLinuxMci(IDrives&) { return nullptr; }
std::unique_ptr<IClipboard> makeQtClipboard() { return nullptr; }
}  // namespace lv
