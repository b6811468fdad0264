#pragma once
// Message boxes, pop-up menus and modal windows, behind one small interface so tests
// can answer them. Each runs a nested event loop, so timers keep ticking while one is open.
#include <QString>
#include <memory>

class QMenu;
class QDialog;

namespace lv {

// MsgBox buttons and icons, combined by or.
constexpr int vbOKOnly = 0;
constexpr int vbYesNo = 4;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// MsgBox answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

class IModal {
public:
    virtual ~IModal() = default;
    // Shows a message box and returns the answer.
    virtual int MsgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // Pops up a menu at the mouse pointer and returns when it closes; a chosen item's
    // triggered signal has run by then.
    virtual void PopupMenu(QMenu* menu) = 0;
    // Shows a dialog modally and returns when it is hidden or closed.
    virtual void ShowModal(QDialog* dialog) = 0;
};

std::unique_ptr<IModal> makeQtModal();

}  // namespace lv
