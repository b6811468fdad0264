// Placeholder definitions, replaced by the main road: video window, bar, drive menu.
#include "app/DriveEnumerator.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "app/dvdBarForm.h"
#include "app/splashForm.h"

namespace lv {
// Supplies the video window, the bar, the drive menu, drive enumeration and window dragging with
// bodies that do nothing, so that code calling them links and runs without effect. Calls that
// return a value give an empty text or zero. These signatures are also defined in
// OptionsDialog_menus.cpp, dvdBarForm.cpp and Settings.cpp, so one program can link just one
// definition of each.
MainForm::MainForm() {}
MainForm::~MainForm() = default;
void MainForm::Form_Initialize() {}
void MainForm::Form_Load() {}
void MainForm::Form_Unload(int16_t&) {}
void MainForm::PlayDVD(const QString&) {}
void MainForm::SaveOptions() {}
QString MainForm::GetWallpaperFolder() { return {}; }
void MainForm::playButton_Click() {}
void MainForm::pauseButton_Click() {}
void MainForm::stopButton_Click() {}
void MainForm::rewindButton_Click() {}
void MainForm::ffButton_Click() {}
void MainForm::muteStatus_Click() {}
void MainForm::volumeSlider_MouseMove(int16_t, int16_t, float, float) {}
void MainForm::FullScreen() {}
void MainForm::player_FSCommand(const QString&, const QString&) {}
void MainForm::EnableControls(bool) {}
void MainForm::movieTimer_Timer() {}
void MainForm::tmrCheckCD_Timer() {}
QString MainForm::FormatTime(int32_t) { return {}; }
void MainForm::closeEvent(QCloseEvent*) {}
dvdBarForm::dvdBarForm() {}
dvdBarForm::~dvdBarForm() = default;
void dvdBarForm::Form_Load() {}
void dvdBarForm::Form_Unload() {}
void dvdBarForm::gui_FSCommand(const QString&, const QString&) {}
void dvdBarForm::writeVolumeTexts() {}
void dvdBarForm::paintEvent(QPaintEvent*) {}
void dvdBarForm::resizeEvent(QResizeEvent*) {}
void dvdBarForm::changeEvent(QEvent*) {}
void dvdBarForm::closeEvent(QCloseEvent*) {}
void dvdBarForm::Form_Paint() {}
void dvdBarForm::Form_Resize() {}
// Leaves openMenu and the other menu pointers null and dvdsList empty, so item 0 may not be read
// after it.
void OptionsDialog::buildMenus() {}
void OptionsDialog::fileMenu_Click() {}
void OptionsDialog::dvdsList_Click(int16_t&) {}
// Zero means no drives, and the list passed in keeps what it held.
int32_t EnumerateDVDDrives(QStringList&) { return 0; }
void DragWindow(HWND&) {}
splashForm::splashForm() {}
}  // namespace lv
