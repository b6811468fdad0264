#pragma once
// The video window: the start-up window, the playback commands, the playback monitor and
// the disc watch, snapshots.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/Forms.h"
#include "engine/VideoControl.h"
#include "platform/Files.h"
#include "skin/SkinMovie.h"

namespace lv {

class MainForm : public QWidget, public SingleForm<MainForm> {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    // Controls (every one of the design table; the hidden ones hold state).
    std::unique_ptr<SkinMovie> player;
    QFrame* frameEnabled = nullptr;
    QFrame* logoHide = nullptr;
    std::unique_ptr<VideoControl> stage;
    QFrame* controlFrame = nullptr;
    QPushButton* rewindButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* pauseButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* ffButton = nullptr;
    QPushButton* muteStatus = nullptr;
    QSlider* volumeSlider = nullptr;
    QLabel* timeElapsed = nullptr;
    FileList tempImages{QStringLiteral("IMG_*.jpg")};
    QTimer* movieTimer = nullptr;
    QTimer* tmrCheckCD = nullptr;

    // Start-up and shut-down.
    void Form_Initialize();
    void Form_Load();
    void Form_Unload(int16_t& Cancel);
    void PlayDVD(const QString& dvdDrive);

    // Configuration and option list.
    bool LoadConfigurations();
    QString GetDesktopFolder();
    void SaveOptions();

    // Playback commands.
    void playButton_Click();
    void pauseButton_Click();
    void stopButton_Click();
    void rewindButton_Click();
    void ffButton_Click();
    void muteStatus_Click();
    void volumeSlider_MouseMove(int16_t Button, int16_t Shift, float x, float y);
    void FullScreen();
    void player_FSCommand(const QString& command, const QString& args);
    void EnableControls(bool enabled);

    // Playback monitor and disc watch.
    void movieTimer_Timer();
    void tmrCheckCD_Timer();

    // Snapshots.
    void Snapshot();

    // Subclassing of the skin control's window.
    void StartHook();
    void StopHook();

    // Options and language.
    void optionsMenuCommand_Click();

    // Exposed for tests.
    QString FormatTime(int32_t seconds);
    QString GetWallpaperFolder();
    void SetWallpaper(const QString& path, int style);
    void ApplyLanguage();
    uint64_t freeBytesAvailable = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool unloading_ = false;

    // ---- Main road: start-up, disc opening guard, monitor helpers ----
    friend class OptionsDialog;  // the disc opening keeps its guard here
    bool runStartupSteps();      // steps 1 to 13; false when the program ends
    void runFinalSteps();        // steps 18 to 22
    void failStartup(const QString& message);
    void hostControl(const std::function<void()>& make);  // notes a failure to make one
    void setUpPlayer();                                    // the skin control's stored settings
    void cleanFolder(const QString& folder);
    bool ended_ = false;                // start-up ended the process
    bool discOpeningInProgress_ = false;  // an opening, its message included, is under way
    QString rejectedDiscDrive_;           // a drive whose disc failed, until it is taken out
    QString decimalPoint_;                // the regional decimal separator
    QString creationFailure_;             // why a hosted control could not be made
};

}  // namespace lv
