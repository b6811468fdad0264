#pragma once
// The About box.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/Forms.h"

namespace lv {

class AboutForm : public QDialog, public SingleForm<AboutForm> {
    Q_OBJECT
public:
    AboutForm();
    ~AboutForm() override;

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* KivLabel1 = nullptr;  // the maker's web address
    QLabel* KivLabel2 = nullptr;  // the support mail address
    QPushButton* cmdOK = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void KivLabel1_Click();
    void KivLabel2_Click();

    // ---- About box internals ----
protected:
    void reject() override;                     // Esc presses OK
    void closeEvent(QCloseEvent* event) override;  // the close box unloads too
};

}  // namespace lv
