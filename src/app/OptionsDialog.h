#pragma once
// The options dialog, which also holds the program's hidden menus: the drive menu
// `openMenu` and the help menu `helpMenu` that the bar pops up.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <vector>

#include "app/Forms.h"
#include "platform/Files.h"

namespace lv {

class FolderBrowse;

class OptionsDialog : public QDialog, public SingleForm<OptionsDialog> {
    Q_OBJECT
public:
    OptionsDialog();
    ~OptionsDialog() override;

    // The hidden menu tree (all four top-level menus are hidden).
    QMenu* fileMenu = nullptr;
    QMenu* openMenu = nullptr;
    std::vector<QAction*> dvdsList;  // item array, item 0 always present
    QAction* exitCommand = nullptr;
    QMenu* editMenu = nullptr;
    QAction* fullScreenMenu = nullptr;
    QMenu* toolsMenu = nullptr;
    QAction* optionsMenuCommand = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* howToUseMenu = nullptr;
    QAction* separator3 = nullptr;
    QAction* aboutMenu = nullptr;

    // The dialog's controls.
    QGroupBox* languageFrame = nullptr;
    QLabel* languageLabel = nullptr;
    QComboBox* availableLanguages = nullptr;
    FileList File1{QStringLiteral("*.ini")};
    QGroupBox* snapshotsFrame = nullptr;
    QRadioButton* optToFile = nullptr;
    QLineEdit* snapshotPath = nullptr;
    QPushButton* snapshotsBrowse = nullptr;
    QRadioButton* optToClipboard = nullptr;
    QRadioButton* optToDesktop = nullptr;
    QComboBox* cmbWallpaperType = nullptr;
    QGroupBox* frameVideo = nullptr;
    QCheckBox* chkOverlay = nullptr;
    QGroupBox* frameMiscellaneous = nullptr;
    QCheckBox* chkScreenSaver = nullptr;
    QCheckBox* chkAutoPlay = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    FolderBrowse* FolderBrowse1 = nullptr;

    // Dialog.
    void Form_Load();
    void optToFile_Click();
    void optToClipboard_Click();
    void optToDesktop_Click();
    void snapshotsBrowse_Click();
    void OKButton_Click();
    void CancelButton_Click();

    // Drive menu.
    void fileMenu_Click();
    void dvdsList_Click(int16_t& index);

    // Menu commands.
    void aboutMenu_Click();
    void fullScreenMenu_Click();
    void howToUseMenu_Click();
    void exitCommand_Click();

    // Exposed for tests.
    void LoadLanguages();
    void RegisterAutoPlay(int16_t enable);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();     // the hidden menu tree, in its design state
    void buildControls();  // the dialog's controls, in their design state

    // ---- Dialog internals (options dialog, AutoPlay, menu commands) ----
private:
    // The language file behind an entry of availableLanguages.
    QString languageFileOf(int index) const;
    // The Linux side of the AutoPlay registration: the desktop entry and the default
    // handler for video DVDs in mimeapps.list.
    static void registerXdgHandler(bool enable);
};

}  // namespace lv
