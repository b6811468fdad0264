#pragma once
// The control bar: the skin GUI.swf, its command vocabulary, the volume step, the
// DVD-menu navigation, minimizing, and the disc tray.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "app/Forms.h"
#include "skin/SkinMovie.h"

namespace lv {

class dvdBarForm : public QWidget, public SingleForm<dvdBarForm> {
    Q_OBJECT
public:
    dvdBarForm();
    ~dvdBarForm() override;

    std::unique_ptr<SkinMovie> gui;
    bool doorOpen = false;

    void Form_Load();
    void Form_Unload();
    void gui_FSCommand(const QString& command, const QString& args);

    void StartHook();
    void StopHook();
    void Eject(QString drive);
    void CloseDoor(QString drive);

    // Exposed for tests.
    void SetDoorState(const QString& drive, bool open);
    void writeVolumeTexts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Paint();
    void Form_Resize();
    bool unloaded_ = false;

    // ---- Main road ----
public:
    // True from the moment the bar's unload began: the video window's unload routine
    // then leaves the bar alone.
    bool isUnloading() const { return unloaded_; }

private:
    void dispatch(const QString& command, const QString& args);
    void volumeStep(int delta);
    void navigate(const QString& action, int32_t code);
};

}  // namespace lv
