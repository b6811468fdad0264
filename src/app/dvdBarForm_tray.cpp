// The bar's subclassing of its skin control's window, and the disc tray.
#include "app/Hooking.h"
#include "app/dvdBarForm.h"
#include "platform/Services.h"

namespace lv {

void dvdBarForm::StartHook() {
    try {
        if (IWindowing* w = sys().windowing; w && FindFlashWindow(w->HandleOf(this)))
            SetFlashHook(flashWindow, true);
    } catch (...) {
    }
}

void dvdBarForm::StopHook() {
    try {
        if (IWindowing* w = sys().windowing; w && FindFlashWindow(w->HandleOf(this)))
            SetFlashHook(flashWindow, false);
    } catch (...) {
    }
}

void dvdBarForm::Eject(QString drive) { SetDoorState(drive, true); }

void dvdBarForm::CloseDoor(QString drive) { SetDoorState(drive, false); }

void dvdBarForm::SetDoorState(const QString& drive, bool open) {
    IMci* mci = sys().mci;
    if (!mci) return;
    // Only the drive's letter counts: "D:" and "D:\" are the same drive.
    MCI_OPEN_PARMS openParms;
    openParms.lpstrDeviceType = "cdaudio";
    openParms.lpstrElementName = drive.left(1).toStdString() + ":";
    if (mci->mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE,
                             &openParms) != 0)
        return;
    const uint32_t device = openParms.wDeviceID;
    mci->mciSendCommandA(device, MCI_SET, open ? MCI_SET_DOOR_OPEN : MCI_SET_DOOR_CLOSED, nullptr);
    MCI_GENERIC_PARMS closeParms;
    mci->mciSendCommandA(device, MCI_CLOSE, 0, &closeParms);
}

}  // namespace lv
