#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>

#include "Modal.h"

namespace lv {

namespace {

class QtModal : public IModal {
public:
    int MsgBox(const QString& prompt, int buttons, const QString& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(prompt);
        // A box without a title carries the program's name, as the classic one does.
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Lumivue") : title);
        switch (buttons & 0x70) {
            case vbCritical: box.setIcon(QMessageBox::Critical); break;
            case vbQuestion: box.setIcon(QMessageBox::Question); break;
            case vbExclamation: box.setIcon(QMessageBox::Warning); break;
            case vbInformation: box.setIcon(QMessageBox::Information); break;
            default: box.setIcon(QMessageBox::NoIcon); break;
        }
        if ((buttons & 0x7) == vbYesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        return vbOK;
    }

    void PopupMenu(QMenu* menu) override {
        if (menu) menu->exec(QCursor::pos());
    }

    void ShowModal(QDialog* dialog) override {
        if (dialog) dialog->exec();
    }
};

}  // namespace

std::unique_ptr<IModal> makeQtModal() { return std::make_unique<QtModal>(); }

}  // namespace lv
