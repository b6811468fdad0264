// The control bar: its load, its command vocabulary, the volume step, the DVD-menu
// navigation and minimizing.
#include "app/dvdBarForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QtDebug>

#include "app/Components.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "app/SkinTexts.h"
#include "platform/Failure.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

// Builds the control bar around one skin movie and turns the movie's text commands into calls on
// the video window, the options dialog and the drive door. A command enters through gui_FSCommand,
// which holds back failures, and dispatch picks the action. Results go back to the skin as movie
// variables such as the volume texts. The constructor creates the movie object, and Form_Load must
// follow it to load the skin and size the bar. Paint, resize and state events keep the video
// window's visibility in step with the bar, and closing the bar unloads both and ends the program.
dvdBarForm::dvdBarForm() {
    // The bar is the program's only window in the task bar.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Lumivue"));
    if (sys().process)
        setWindowIcon(QIcon(joinPath(sys().process->AppPath(), QStringLiteral("\\Resources\\lumivue.png"))));
    resize(800, 100);

    // The movie object must exist before anything else here runs, since Form_Load,
    // writeVolumeTexts and the commands use gui without a null check.
    gui = components().makeSkinMovie(this);
    gui->setSetting(QStringLiteral("WMode"), QStringLiteral("Window"));
    gui->setSetting(QStringLiteral("Play"), QStringLiteral("-1"));
    gui->setSetting(QStringLiteral("Loop"), QStringLiteral("-1"));
    gui->setSetting(QStringLiteral("Quality"), QStringLiteral("High"));
    gui->setSetting(QStringLiteral("SAlign"), QStringLiteral("L"));
    gui->setSetting(QStringLiteral("Menu"), QStringLiteral("0"));
    gui->setSetting(QStringLiteral("Scale"), QStringLiteral("ShowAll"));
    gui->setSetting(QStringLiteral("AllowNetworking"), QStringLiteral("all"));
    gui->setSetting(QStringLiteral("AllowFullScreen"), QStringLiteral("false"));
    gui->widget()->setGeometry(0, 0, 800, 100);
    gui->onFSCommand([this](const QString& command, const QString& args) { gui_FSCommand(command, args); });
}

dvdBarForm::~dvdBarForm() = default;

// Loads the skin before asking for its size, because _width and _height come from the movie. A
// size text that is no usable number makes pixelsFromText throw, which leaves the bar unplaced and
// the volume texts unwritten.
void dvdBarForm::Form_Load() {
    StartHook();
    gui->setMovie(joinPath(sys().process->AppPath(), QStringLiteral("\\Resources\\GUI.swf")));
    const int w = pixelsFromText(gui->GetVariable(QStringLiteral("_width")), QStringLiteral("GUI.swf _width"));
    const int h = pixelsFromText(gui->GetVariable(QStringLiteral("_height")), QStringLiteral("GUI.swf _height"));
    resize(w, h);
    // The screen's full size counts, not the part left free by a panel.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Centred across the screen with 70 pixels left below. On the 1024 by 768 fallback, an 800 by
    // 100 bar lands at x = (1024 - 800) / 2 = 112 and y = 768 - 100 - 70 = 598.
    move(s.x() + (s.width() - width()) / 2, s.y() + s.height() - height() - 70);
    // Width before height: as arguments of one call they would be read in no fixed order.
    const int movieWidth = pixelsFromText(gui->GetVariable(QStringLiteral("_width")), QStringLiteral("GUI.swf _width"));
    const int movieHeight =
        pixelsFromText(gui->GetVariable(QStringLiteral("_height")), QStringLiteral("GUI.swf _height"));
    gui->widget()->setGeometry(0, 0, movieWidth, movieHeight);
    writeVolumeTexts();
    // The door counts as closed at the start, so the first "open" command asks for it to open.
    doorOpen = false;
}

// Reads the slider itself, so the slider must be set before this is called. Both text fields get
// the same words, for example "Volume 40".
void dvdBarForm::writeVolumeTexts() {
    const int volume = MainForm::instance().volumeSlider->value();
    gui->SetVariable(QStringLiteral("_level0.volumeText1.text"),
                     SetCaptionfromINI(QStringLiteral("032"), QStringLiteral("Volume")) + QLatin1Char(' ') +
                         QString::number(volume));
    gui->SetVariable(QStringLiteral("_level0.volumeText2.text"),
                     SetCaptionfromINI(QStringLiteral("032"), QStringLiteral("Volume")) + QLatin1Char(' ') +
                         QString::number(volume));
}

// The flag goes up first so that a close event arriving during or after this does not unload
// again. The video window is unloaded only if it is loaded, and End comes last because the steps
// before it must still run.
void dvdBarForm::Form_Unload() {
    unloaded_ = true;
    int16_t cancel = 0;
    if (MainForm::isLoaded()) MainForm::instance().Form_Unload(cancel);
    StopHook();
    sys().process->End();
}

// The limits are tested on the value before the step: at 100 a step up is refused, while 99
// becomes 100. That keeps to 0 to 100 only for steps of one, which is what dispatch passes; a
// larger step would rely on the slider's own range. The slider's handler is called after the new
// value is set, and the texts are written last.
void dvdBarForm::volumeStep(int delta) {
    MainForm& video = MainForm::instance();
    const int value = video.volumeSlider->value();
    if (delta > 0 && value >= 100) return;
    if (delta < 0 && value <= 0) return;
    video.volumeSlider->setValue(value + delta);
    video.volumeSlider_MouseMove(1, 0, 0.0f, 0.0f);
    writeVolumeTexts();
}

// Sends the same code twice, first under the action's own name and then as "key-pressed"; "navup"
// sets key-nav-up and then key-pressed to 117.
void dvdBarForm::navigate(const QString& action, int32_t code) {
    VideoControl& stage = *MainForm::instance().stage;
    stage.setVariable(action, code);
    stage.setVariable(QStringLiteral("key-pressed"), code);
}

void dvdBarForm::gui_FSCommand(const QString& command, const QString& args) {
    // A skin command entry point: no failure leaves it. The commands report their own
    // failures where they have any; anything else is noted for the developer only.
    try {
        dispatch(command, args);
    } catch (const RuntimeFailure& f) {
        qWarning("Lumivue: the bar's command %s failed: %s (%d)", qPrintable(command), f.description().c_str(),
                 f.number());
    } catch (const std::exception& e) {
        qWarning("Lumivue: the bar's command %s failed: %s", qPrintable(command), e.what());
    } catch (...) {
    }
}

// Names are matched exactly, including case and the blank in "ID_FS _about". A command that
// matches none of them does nothing.
void dvdBarForm::dispatch(const QString& command, const QString& args) {
    (void)args;  // no command takes an argument
    if (command == QLatin1String("ID_FS_drag")) {
        HWND window = sys().windowing ? sys().windowing->HandleOf(this) : 0;
        DragWindow(window);
    } else if (command == QLatin1String("power")) {
        sys().process->End();
    } else if (command == QLatin1String("drivers")) {
        // The drive labels are read anew before the menu pops up. When no drive is found,
        // fileMenu_Click returns early and item 0 keeps its text.
        OptionsDialog::instance().fileMenu_Click();
        sys().modal->PopupMenu(OptionsDialog::instance().openMenu);
    } else if (command == QLatin1String("vol+")) {
        volumeStep(1);
    } else if (command == QLatin1String("vol-")) {
        volumeStep(-1);
    } else if (command == QLatin1String("play")) {
        MainForm::instance().playButton_Click();
    } else if (command == QLatin1String("rewind")) {
        MainForm::instance().rewindButton_Click();
    } else if (command == QLatin1String("ID_FS_mini")) {
        // Where nothing could show a minimized bar again, neither window goes away.
        if (sys().windowing && !sys().windowing->CanMinimize()) return;
        // Minimizing comes before hiding: Form_Paint and Form_Resize show a hidden video window
        // again unless the bar is already minimized.
        showMinimized();
        MainForm::instance().hide();
    } else if (command == QLatin1String("ff")) {
        MainForm::instance().ffButton_Click();
    } else if (command == QLatin1String("stop")) {
        MainForm::instance().stopButton_Click();
    } else if (command == QLatin1String("pause")) {
        MainForm::instance().pauseButton_Click();
    } else if (command == QLatin1String("mute")) {
        MainForm::instance().muteStatus_Click();
    } else if (command == QLatin1String("ID_FS _about")) {
        sys().modal->PopupMenu(OptionsDialog::instance().helpMenu);
    } else if (command == QLatin1String("option")) {
        OptionsDialog::instance().Form_Load();
        MainForm::instance().optionsMenuCommand_Click();
    } else if (command == QLatin1String("snapshot")) {
        MainForm::instance().Snapshot();
    } else if (command == QLatin1String("open")) {
        gui->SetVariable(QStringLiteral("_level0.dvdName.text"), QStringLiteral("<No DVD drive is selected>"));
        MainForm::instance().stage->stop();
        // Flipped before the call, so SetDoorState receives the state wanted now. The flag records
        // what the bar last asked for and is not read from the drive.
        doorOpen = !doorOpen;
        SetDoorState(currentDrive, doorOpen);
    } else if (command == QLatin1String("fullscreen")) {
        MainForm::instance().FullScreen();
    } else if (command == QLatin1String("navup")) {
        navigate(QStringLiteral("key-nav-up"), 117);
    } else if (command == QLatin1String("navdown")) {
        navigate(QStringLiteral("key-nav-down"), 100);
    } else if (command == QLatin1String("navright")) {
        navigate(QStringLiteral("key-nav-right"), 114);
    } else if (command == QLatin1String("navleft")) {
        navigate(QStringLiteral("key-nav-left"), 108);
    } else if (command == QLatin1String("enter")) {
        navigate(QStringLiteral("key-nav-activate"), 97);
    } else if (command == QLatin1String("ID_FS_exit")) {
        // Leads through closeEvent to Form_Unload, so the video window is unloaded and the hook
        // stopped before the program ends.
        close();
    }
}

void dvdBarForm::Form_Paint() {
    // A minimized bar is not painted; should the platform paint it anyway, the video
    // window stays hidden with it.
    if (isMinimized() || !MainForm::isLoaded()) return;
    MainForm& video = MainForm::instance();
    if (video.isHidden()) video.show();
}

// Brings the video window back once the bar is no longer minimized. It runs on size and window
// state changes, which can come before the video window is loaded, hence the first test.
void dvdBarForm::Form_Resize() {
    if (!MainForm::isLoaded()) return;
    MainForm& video = MainForm::instance();
    if (video.isHidden() && !isMinimized()) video.show();
}

void dvdBarForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    dropFailures([this] { Form_Paint(); });
}

void dvdBarForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dropFailures([this] { Form_Resize(); });
}

void dvdBarForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Restoring the bar is a state change, and it need not come with a new size, so resizeEvent
    // alone would not be enough.
    if (event->type() == QEvent::WindowStateChange) dropFailures([this] { Form_Resize(); });
}

void dvdBarForm::closeEvent(QCloseEvent* event) {
    // The close is accepted even when the unload fails, so a failure cannot keep the bar open.
    if (!unloaded_) dropFailures([this] { Form_Unload(); });
    event->accept();
}

}  // namespace lv
