// Placeholder definitions, replaced by the options dialog, language, menus and About box.
#include "app/AboutForm.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"

namespace lv {
// Builds the options dialog by running buildControls and then buildMenus, while the handlers here
// do nothing. As buildControls is empty, the control pointers keep the null they have in the
// class. Menu actions that buildMenus connects to these handlers can be triggered, but without
// effect.
OptionsDialog::OptionsDialog() {
    buildControls();
    buildMenus();
}
OptionsDialog::~OptionsDialog() = default;
void OptionsDialog::buildControls() {}
void OptionsDialog::Form_Load() {}
void OptionsDialog::optToFile_Click() {}
void OptionsDialog::optToClipboard_Click() {}
void OptionsDialog::optToDesktop_Click() {}
void OptionsDialog::snapshotsBrowse_Click() {}
void OptionsDialog::OKButton_Click() {}
void OptionsDialog::CancelButton_Click() {}
void OptionsDialog::aboutMenu_Click() {}
void OptionsDialog::fullScreenMenu_Click() {}
void OptionsDialog::howToUseMenu_Click() {}
void OptionsDialog::exitCommand_Click() {}
void OptionsDialog::LoadLanguages() {}
void OptionsDialog::RegisterAutoPlay(int16_t) {}
void OptionsDialog::closeEvent(QCloseEvent*) {}
// Without a call to QDialog::reject, Escape leaves the dialog open.
void OptionsDialog::reject() {}
AboutForm::AboutForm() {}
AboutForm::~AboutForm() = default;
void AboutForm::Form_Load() {}
void AboutForm::cmdOK_Click() {}
void AboutForm::KivLabel1_Click() {}
void AboutForm::KivLabel2_Click() {}
void MainForm::optionsMenuCommand_Click() {}
void MainForm::ApplyLanguage() {}
}  // namespace lv
