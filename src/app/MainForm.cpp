// The video window: start-up and shut-down, the engine option list, the playback
// commands, the playback monitor and the disc watch.
#include "app/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QtDebug>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/AboutForm.h"
#include "app/Components.h"
#include "app/Config.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "app/SkinTexts.h"
#include "app/dvdBarForm.h"
#include "app/splashForm.h"
#include "platform/Failure.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

namespace {

// Hosts a skin movie and a video engine in one frameless window and keeps the two, and the
// separate bar, in step. The constructor builds the widgets and only records a failed control;
// Form_Load then runs the start-up steps, reads the configuration and, if that or a final step
// fails, tries once more with defaults. From then on movieTimer polls the engine and updates the
// skin, and starts tmrCheckCD when playback goes idle so that a disc put in is opened. The hidden
// buttons and label also hold state: playButton's enabled flag means media is active. Once ended_
// is set, the start-up code must not go on or retry.
const QString kProductName = QStringLiteral("Lumivue");
const QString kShellFolders =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// Serves both to set timeElapsed and to test it, so the two sides have to go through this one
// lookup to compare equal in the language in use.
QString loadingMark() { return SetCaptionfromINI(QStringLiteral("020"), QStringLiteral("LOADING...")); }

// Without a primary screen a 1024 by 768 area at the origin stands in, so the centring in
// runStartupSteps still has numbers to work with.
QRect screenGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// The empty text counts as blank too, since the loop then finds nothing to object to. Tabs and
// other white space do not count.
bool blankOnly(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

// Tells the two kinds of failure apart by dynamic type: a RuntimeFailure gives its description
// with the number in brackets, any other exception just its what() text, read in the local 8-bit
// encoding.
QString failureText(const std::exception& e) {
    if (auto* f = dynamic_cast<const RuntimeFailure*>(&e))
        return QStringLiteral("%1 (%2)").arg(QString::fromStdString(f->description())).arg(f->number());
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

// Stacking is settled by creation order and raise(): skin at the back, frameEnabled over it, and
// inside that frame logoHide over the video. A control that fails to be made does not throw from
// here; creationFailure_ carries the text to runStartupSteps.
MainForm::MainForm() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);  // a tool window stays out of the task bar
    setWindowTitle(kProductName);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);
    resize(456, 378);

    // A hosted control that cannot be made is reported by the load, which then ends the
    // program; until then the window goes without it and its timers stay still.
    hostControl([&] { player = components().makeSkinMovie(this); });
    // The settings and the command callback need an existing control, so a failed creation skips
    // them.
    if (player) setUpPlayer();

    frameEnabled = new QFrame(this);
    frameEnabled->setFrameShape(QFrame::NoFrame);
    frameEnabled->setGeometry(35, 59, 384, 284);
    frameEnabled->setAutoFillBackground(true);
    QPalette grey = frameEnabled->palette();
    grey.setColor(QPalette::Window, QColor(204, 204, 204));
    frameEnabled->setPalette(grey);
    frameEnabled->raise();  // the video area lies in front of the skin

    // Tried only when the skin control exists, so that a second failure cannot overwrite the first
    // one's text in creationFailure_.
    if (player) hostControl([&] { stage = components().makeVideoControl(frameEnabled); });
    if (stage) stage->widget()->setGeometry(0, 0, 385, 284);

    logoHide = new QFrame(frameEnabled);
    logoHide->setFrameShape(QFrame::NoFrame);
    logoHide->setGeometry(0, 0, 385, 283);
    logoHide->setAutoFillBackground(true);
    QPalette black = logoHide->palette();
    black.setColor(QPalette::Window, Qt::black);
    logoHide->setPalette(black);
    logoHide->raise();  // the cover lies in front of the video

    controlFrame = new QFrame(this);
    controlFrame->hide();
    // The buttons sit in a hidden frame and work as state holders: their enabled flags and
    // captions are read and changed by the code below.
    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), controlFrame);
        return b;
    };
    rewindButton = button("7");
    playButton = button("4");
    pauseButton = button(";");
    stopButton = button("<");
    ffButton = button("8");
    // The caption is the mute state: "U" for sound on, "V" for muted. muteStatus_Click flips it
    // and volumeSlider_MouseMove tests it.
    muteStatus = button("U");
    // The media-active flag starts off: nothing has been seen playing yet.
    playButton->setEnabled(false);
    volumeSlider = new QSlider(Qt::Horizontal, controlFrame);
    volumeSlider->setRange(0, 100);

    // Never shown by this code, yet its text matters: stopButton_Click compares it with the
    // loading text.
    timeElapsed = new QLabel(this);
    timeElapsed->hide();

    movieTimer = new QTimer(this);
    movieTimer->setInterval(10);
    connect(movieTimer, &QTimer::timeout, this, [this] {
        // No tick before this window has become the program's video window.
        if (!isLoaded()) return;
        movieTimer_Timer();
    });
    // The monitor's tick uses the video and skin controls without a null test, so it must not run
    // after a failed creation.
    if (creationFailure_.isEmpty()) movieTimer->start();

    // Not started here. The monitor starts it on an idle tick and stops it again once something
    // plays.
    tmrCheckCD = new QTimer(this);
    tmrCheckCD->setInterval(100);
    connect(tmrCheckCD, &QTimer::timeout, this, [this] {
        if (!isLoaded()) return;
        try {
            tmrCheckCD_Timer();
        } catch (const std::exception& e) {
            qWarning("Lumivue: the disc watch failed: %s", qPrintable(failureText(e)));
        } catch (...) {
        }
    });

    // Read once and kept, because the monitor needs it for the knob position on each playing tick.
    decimalPoint_ = QLocale::system().decimalPoint();

    Form_Initialize();
}

MainForm::~MainForm() = default;

// Turns an exception from make into text. An empty creationFailure_ is what the constructor and
// runStartupSteps take as success, and a later failure replaces an earlier one.
void MainForm::hostControl(const std::function<void()>& make) {
    try {
        make();
    } catch (const std::exception& e) {
        creationFailure_ = failureText(e);
    }
}

// Runs before any movie is set; runStartupSteps loads Player.swf afterwards. The callback captures
// this, so the control must not deliver commands after the window is gone.
void MainForm::setUpPlayer() {
    player->setSetting(QStringLiteral("WMode"), QStringLiteral("Window"));
    player->setSetting(QStringLiteral("Play"), QStringLiteral("-1"));
    player->setSetting(QStringLiteral("Loop"), QStringLiteral("-1"));
    player->setSetting(QStringLiteral("Quality"), QStringLiteral("High"));
    player->setSetting(QStringLiteral("SAlign"), QString());
    player->setSetting(QStringLiteral("Menu"), QStringLiteral("-1"));
    player->setSetting(QStringLiteral("Scale"), QStringLiteral("ShowAll"));
    player->setSetting(QStringLiteral("AllowNetworking"), QStringLiteral("all"));
    player->setSetting(QStringLiteral("AllowFullScreen"), QStringLiteral("false"));
    player->widget()->setGeometry(0, 0, 456, 378);
    player->onFSCommand([this](const QString& command, const QString& args) {
        player_FSCommand(command, args);
    });
}

// Gets the splash window painted while the constructor is still running. User input is held back
// in the queue meanwhile, so no click or key reaches a window that is only partly built.
void MainForm::Form_Initialize() {
    splashForm& splash = splashForm::instance();
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void MainForm::Form_Load() {
    ended_ = false;
    // False means the program is already ending and any message has been shown, so there is
    // nothing left to report.
    if (!runStartupSteps()) return;

    try {
        LoadConfigurations();
        // Settings that were read but left empty get their defaults here, before runFinalSteps
        // builds the option list and applies the language from them.
        if (snapshotFolder.isEmpty()) snapshotFolder = GetDesktopFolder();
        if (blankOnly(languageFile)) languageFile = QStringLiteral("English.ini");
        runFinalSteps();
    } catch (const std::exception&) {
        // When the end was ordered inside the failed step, a retry would bring up windows in a
        // program that is shutting down.
        if (ended_) return;
        // A missing or unreadable configuration, or any later failure: start again from
        // the defaults, written anew.
        QString desktop;
        // The defaults are written to disk before they are used, so the next start finds a file it
        // can read. If even that fails, the program ends with a message naming the file.
        try {
            desktop = GetDesktopFolder();
            ConfigValues defaults;
            defaults.languageFile = QStringLiteral("English.ini");
            defaults.snapshotFolder = desktop;
            defaults.useOverlay = 1;
            defaults.disableScreenSaver = 0;
            defaults.snapshotTarget = 0;
            defaults.wallpaperStyle = 0;
            defaults.autoPlay = 0;
            writeConfigurationFile(defaults);
        } catch (const std::exception& e) {
            failStartup(QStringLiteral("Lumivue cannot write its settings file\n%1\n\n%2")
                            .arg(QDir::toNativeSeparators(configPath()), failureText(e)));
            return;
        }
        // The file just written is not read back; the globals get the same values by hand. A
        // default changed in one of the two lists has to be changed in the other as well.
        languageFile = QStringLiteral("English.ini");
        snapshotFolder = desktop;
        useOverlay = 1;
        disableScreenSaver = 0;
        snapshotTarget = 0;
        wallpaperStyle = 0;
        autoPlay = 0;
        try {
            // The second and last attempt. Its failure ends the program, so a persistent fault
            // cannot loop.
            runFinalSteps();
        } catch (const std::exception& e) {
            if (ended_) return;
            failStartup(QStringLiteral("Lumivue cannot start, even with its default settings.\n\n%1")
                            .arg(failureText(e)));
            return;
        }
    }
    // A step above may have ended the program or already shown the window; neither case wants
    // another show().
    if (!ended_ && isHidden()) show();
}

bool MainForm::runStartupSteps() {
    IProcess& process = *sys().process;
    // Tested before creationFailure_, so a second copy reports that the program is running and not
    // that a control is missing.
    if (process.PrevInstance()) {
        // The text is looked up before the title, as everywhere.
        const QString text =
            SetCaptionfromINI(QStringLiteral("034"), QStringLiteral("The application is already running."));
        sys().modal->MsgBox(text, vbOKOnly | vbExclamation, SetCaptionfromINI(QStringLiteral("013"), QStringLiteral("Warning")));
        splashForm::unload();
        int16_t cancel = 0;
        // Form_Unload releases the hook and closes whatever windows were loaded; a failure in it
        // must not keep End() from being reached. The cancel value is only there to satisfy the
        // parameter and is not looked at.
        dropFailures([&] { Form_Unload(cancel); });
        hide();
        ended_ = true;
        process.End();
        return false;
    }
    if (!creationFailure_.isEmpty()) {
        failStartup(QStringLiteral("Lumivue cannot start.\n\n%1").arg(creationFailure_));
        return false;
    }
    try {
        // While this flag stands, playButton_Click returns before it calls play().
        driveListPending = true;
        process.CreateMutexA(QStringLiteral("Quorvane.VaroLumivue"));
        StartHook();
        player->setMovie(joinPath(process.AppPath(), QStringLiteral("\\Resources\\Player.swf")));
        player->widget()->setGeometry(0, 0, width(), height());
        EnableControls(false);
        logoHide->move(stage->widget()->x(), logoHide->y());
        // The slider starts from the engine's own volume, so the first drag does not begin at an
        // unrelated value.
        volumeSlider->setValue(stage->Volume());
        // The window takes the size the movie reports, so the movie must be set before these two
        // reads. The control is then stretched to the same size.
        const int w = pixelsFromText(player->GetVariable(QStringLiteral("_width")), QStringLiteral("Player.swf _width"));
        const int h = pixelsFromText(player->GetVariable(QStringLiteral("_height")), QStringLiteral("Player.swf _height"));
        resize(w, h);
        player->widget()->setGeometry(0, 0, w, h);
        const QRect screen = screenGeometry();
        // Centres horizontally only: on a screen 1920 wide starting at 0, a window 456 wide lands
        // at x = 732. The vertical place follows once the bar is loaded.
        move(screen.x() + (screen.width() - width()) / 2, y());
        dvdBarForm& bar = dvdBarForm::instance();  // the first touch loads the bar
        // Sets the bottom edge on the bar's top edge: with the bar at y = 700 and a height of 378,
        // the window goes to y = 322. This needs the final height, hence its place after resize.
        move(x(), bar.y() - height());
        player->SetVariable(QStringLiteral("_root.filename"), kProductName);
        bar.gui->SetVariable(QStringLiteral("_level0.timeElapsed1.text"), QString());
    } catch (const std::exception& e) {
        // Loading the bar or another window may have ended the program already; a second message
        // would only follow the first.
        if (ended_) return false;
        failStartup(QStringLiteral("Lumivue cannot start.\n\n%1").arg(failureText(e)));
        return false;
    }
    return true;
}

// Runs a second time when Form_Load falls back on the defaults, so each step has to bear
// repeating. The disc comes last, once the options, the texts and the bar are in place.
void MainForm::runFinalSteps() {
    SaveOptions();
    ApplyLanguage();
    splashForm::unload();
    dvdBarForm::instance().show();
    PlayDVD(sys().process->CommandLine());
}

// Ends a start-up that cannot go on. The message and the splash are guarded one by one, so that a
// failure in either still lets End() be reached. Callers return straight afterwards, and ended_ is
// set before End() so that code further up the call chain sees it.
void MainForm::failStartup(const QString& message) {
    dropFailures([&] { sys().modal->MsgBox(message, vbOKOnly | vbCritical, sys().process->AppTitle()); });
    dropFailures([] { splashForm::unload(); });
    // Ending the process releases every window; none is unloaded here, since the one whose
    // load touched this window first may still be inside that load.
    hide();
    ended_ = true;
    sys().process->End();
}

void MainForm::Form_Unload(int16_t& Cancel) {
    (void)Cancel;
    // The hook goes first, while the windows still exist. The other windows are asked for
    // isLoaded() before instance(), because a first touch of an instance can load the window just
    // to close it.
    StopHook();
    if (AboutForm::isLoaded()) AboutForm::unload();
    if (OptionsDialog::isLoaded()) OptionsDialog::unload();
    if (dvdBarForm::isLoaded()) {
        dvdBarForm& bar = dvdBarForm::instance();
        // A bar that is already closing is left alone, so its close is not entered a second time.
        if (!bar.isUnloading()) bar.close();
    }
}

void MainForm::closeEvent(QCloseEvent* event) {
    int16_t cancel = 0;
    // A failure while unloading does not keep the window open: cancel starts at 0, Form_Unload
    // leaves it so, and the event is accepted.
    try {
        Form_Unload(cancel);
    } catch (...) {
    }
    if (cancel != 0)
        event->ignore();
    else
        event->accept();
}

void MainForm::PlayDVD(const QString& dvdDrive) {
    // An empty command line is the normal start without a disc; the dialog is not even touched
    // then.
    if (dvdDrive.isEmpty()) return;
    OptionsDialog& dialog = OptionsDialog::instance();
    dialog.fileMenu_Click();
    for (qsizetype i = 0; i < dvdDrives.size(); ++i) {
        // The whole argument must equal a listed drive plus a backslash, case included: for an
        // entry "D:" only "D:\" matches, not "D:" or "d:\". Without a match nothing is opened and
        // nothing is reported.
        if (dvdDrives[i] + QLatin1Char('\\') == dvdDrive) {
            int16_t item = static_cast<int16_t>(i);
            OptionsDialog::instance().dvdsList_Click(item);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Engine option list

QString MainForm::GetWallpaperFolder() {
    // Finds the "Microsoft" folder under the user's local application data. An empty result means
    // that no folder is known; SaveOptions then creates none and cleanFolder does nothing.
    IRegistry* reg = sys().registry;
    if (!reg) return {};
    HKEY key = 0;
    if (reg->RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders.toStdString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    uint8_t buffer[255] = {};
    // Goes in as the buffer's capacity and comes back as the number of bytes stored.
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    QString result;
    if (reg->RegQueryValueExA(key, "Local AppData", &type, buffer, &size) == ERROR_SUCCESS) {
        // A registry string need not end with a NUL, and its size counts the NUL when there is
        // one. The bounded search handles both: "C:\A" stored with its NUL has size 5 and gives n
        // = 4.
        const size_t n = strnlen(reinterpret_cast<const char*>(buffer), std::min<size_t>(size, sizeof buffer));
        QString localAppData =
            QString::fromLocal8Bit(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(n));
        // An empty value would make "Microsoft" a folder relative to wherever the program
        // runs; the user's data folder stands in for it.
        if (localAppData.isEmpty())
            localAppData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!localAppData.isEmpty()) result = joinPath(localAppData, QStringLiteral("\\Microsoft"));
    }
    // Reached whether or not the value was read; the early returns above come before a key is
    // open.
    reg->RegCloseKey(key);
    return result;
}

// Deletes the files that tempImages lists in the folder, then refreshes the list. The path is set
// before the shared-folder test, so tempImages points at the new folder even when nothing is
// deleted.
void MainForm::cleanFolder(const QString& folder) {
    // Without a folder there is nothing to clean; never fall back on another folder.
    if (folder.isEmpty()) return;
    tempImages.setPath(folder);
    // A folder that everybody writes to holds other people's pictures too.
    if (isSharedFolder(folder)) return;
    // The names are taken once before deleting starts, so the loop does not depend on a list that
    // changes under it.
    const QStringList names = tempImages.names();
    const QDir dir(folder);
    for (const QString& name : names) {
        // The listed name is a plain name inside the folder; take it literally, so that
        // no character of it can lead out of the folder.
        deleteFile(dir.filePath(name));
    }
    tempImages.refresh();
}

// Rebuilds the engine's option list from the settings globals. Each option has a fixed slot, and
// starting from an empty list makes a repeated call replace the old options, not add to them.
// Depending on snapshotTarget it also deletes old pictures.
void MainForm::SaveOptions() {
    vlcOptions = QStringList();
    // All ten slots must exist before they are assigned by index. A snapshotTarget outside 0 to 2
    // leaves slot 4 as this empty text.
    for (int i = 0; i < 10; ++i) vlcOptions << QString();
    vlcOptions[0] = QStringLiteral("overlay");
    vlcOptions[1] = useOverlay != 0 ? QStringLiteral("overlay") : QStringLiteral("no-overlay");
    vlcOptions[2] = QStringLiteral("snapshot-path=") + snapshotFolder;
    // Only the value 1 turns the screen saver off, whereas any non-zero useOverlay counts as on.
    vlcOptions[3] = disableScreenSaver == 1 ? QStringLiteral("disable-screensaver")
                                            : QStringLiteral("no-disable-screensaver");
    // Slot 4 gives the snapshot path for the chosen target: the user's folder, the TEMP folder or
    // the wallpaper folder. The last two are cleaned each time the options are saved; the user's
    // own folder is not, so its pictures stay.
    switch (snapshotTarget) {
    case 0:
        vlcOptions[4] = QStringLiteral("snapshot-path=") + snapshotFolder;
        break;
    case 1: {
        const QString temp = sys().process->Environ(QStringLiteral("TEMP"));
        vlcOptions[4] = QStringLiteral("snapshot-path=") + temp;
        cleanFolder(temp);
        break;
    }
    case 2: {
        vlcOptions[4] = QStringLiteral("snapshot-path=") + GetWallpaperFolder();
        // The wallpaper folder is the program's own; a fresh Linux home has none yet.
        const QString wallpaperFolder = GetWallpaperFolder();
        if (!wallpaperFolder.isEmpty()) QDir().mkpath(wallpaperFolder);
        cleanFolder(wallpaperFolder);
        break;
    }
    default:
        break;
    }
    vlcOptions[5] = QStringLiteral("no-osd");
    vlcOptions[6] = QStringLiteral("no-snapshot-preview");
    // Together with the prefix and format below, snapshots become numbered JPEG files whose names
    // begin with IMG_.
    vlcOptions[7] = QStringLiteral("snapshot-sequential");
    vlcOptions[8] = QStringLiteral("snapshot-prefix=IMG_");
    vlcOptions[9] = QStringLiteral("snapshot-format=jpg");
}

// ---------------------------------------------------------------------------------------
// Playback commands

void MainForm::playButton_Click() {
    // Also resumes a paused disc, since a paused engine has a playlist and is not playing.
    if (stage->PlaylistCount() <= 0) return;
    if (stage->Playing()) return;
    // isEnabledTo(this) looks at the button's own state up to this window and ignores whether the
    // window itself is disabled. The loading text appears only when no media was active, and it is
    // set before the drive-list test, so it shows even when play() is held back.
    if (!playButton->isEnabledTo(this)) timeElapsed->setText(loadingMark());
    if (driveListPending) return;
    stage->play();
    // The disc name is the chosen item's caption without its drive part. A menu that holds
    // no such item (only its placeholder) names no disc: the product name stands then.
    QString name = kProductName;
    OptionsDialog& dialog = OptionsDialog::instance();
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (selectedDriveIndex >= 0 && static_cast<size_t>(selectedDriveIndex) < dialog.dvdsList.size()) {
        const QString caption = dialog.dvdsList[static_cast<size_t>(selectedDriveIndex)]->text();
        if (caption.contains(QStringLiteral(" ("))) name = labelOfCaption(caption);
    }
    player->SetVariable(QStringLiteral("_root.filename"), name);
    // The bar gets the name as the skin movie now holds it, so the monitor's comparison of the two
    // finds them equal.
    const QString shown = player->GetVariable(QStringLiteral("_root.filename"));
    dvdBarForm::instance().gui->SetVariable(QStringLiteral("_level0.dvdName.text"), shown);
    sys().process->Sleep(500);
}

void MainForm::pauseButton_Click() {
    const float position = stage->Position();
    const bool playing = stage->Playing();
    // A negative position means that no media is open. This only pauses; playButton_Click is the
    // way back to playing.
    if (position >= 0 && playing) stage->pause();
}

void MainForm::stopButton_Click() {
    // While the loading text stands, a stop is ignored and the text is kept.
    if (timeElapsed->text() == loadingMark()) return;
    timeElapsed->setText(QString());
    if (stage->Position() >= 0) {
        stage->stop();
        // Gives the engine half a second to leave its playing state. A monitor tick that still
        // found it playing would clear stoppedByUser, and the disc watch could then reopen the
        // disc the user has just stopped.
        sys().process->Sleep(500);
        stoppedByUser = true;
    }
}

void MainForm::rewindButton_Click() {
    if (stage->Position() >= 0 && stage->Playing()) stage->shuttle(-1);
}

void MainForm::ffButton_Click() {
    if (stage->Position() >= 0 && stage->Playing()) stage->shuttle(1);
}

void MainForm::muteStatus_Click() {
    stage->toggleMute();
    // The caption follows the engine by flipping along with it and is not read from it. Muting by
    // any route other than this method would leave the two opposed.
    muteStatus->setText(muteStatus->text() == QLatin1String("U") ? QStringLiteral("V") : QStringLiteral("U"));
}

void MainForm::volumeSlider_MouseMove(int16_t Button, int16_t Shift, float x, float y) {
    (void)Shift;
    (void)x;
    (void)y;
    // Moves without button value 1 held are not drags and leave the volume alone.
    if (Button != 1) return;
    if (muteStatus->text() == QLatin1String("V")) {
        // Dragging the volume while muted brings the sound back first. Going through
        // muteStatus_Click changes engine and caption together.
        muteStatus_Click();
        muteStatus->repaint();
    }
    stage->setVolume(static_cast<int32_t>(volumeSlider->value()));
}

void MainForm::FullScreen() {
    // Binds a key code to full screen and then reports that same code as pressed. The two numbers
    // must stay equal and the binding must come first.
    stage->setVariable(QStringLiteral("key-fullscreen"), 102);
    stage->setVariable(QStringLiteral("key-pressed"), 102);
}

void MainForm::player_FSCommand(const QString& command, const QString& args) {
    // A skin command entry point: no failure leaves it.
    try {
        if (command == QLatin1String("ID_FS_drag")) {
            HWND window = sys().windowing ? sys().windowing->HandleOf(this) : 0;
            DragWindow(window);
        } else if (command == QLatin1String("IDC_FS_KnobReleased")) {
            if (stage->Position() >= 0) {
                // The skin sends a percentage and the engine wants a fraction: "25" becomes 0.25.
                // The monitor does the reverse when it moves the knob.
                const double value = leadingNumber(args) / 100.0;
                // Tested before the cast, since converting a double beyond float's range is
                // undefined behaviour.
                if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))
                    throw RuntimeFailure(failure::Overflow, "Overflow");
                stage->setPosition(static_cast<float>(value));
            }
        }
    } catch (const std::exception& e) {
        qWarning("Lumivue: the video window's command %s failed: %s", qPrintable(command),
                 qPrintable(failureText(e)));
    } catch (...) {
    }
}

// Switches the commands as one group. The play button's state doubles as the media-active flag
// that the monitor and playButton_Click test, so setting it elsewhere would make the monitor miss
// a change between idle and playing.
void MainForm::EnableControls(bool enabled) {
    OptionsDialog& dialog = OptionsDialog::instance();
    // This can run during start-up, when the dialog may not have its edit menu yet.
    if (dialog.editMenu) {
        dialog.editMenu->setEnabled(enabled);
        dialog.editMenu->menuAction()->setEnabled(enabled);
    }
    playButton->setEnabled(enabled);
    stopButton->setEnabled(enabled);
    pauseButton->setEnabled(enabled);
    rewindButton->setEnabled(enabled);
    ffButton->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------
// Playback monitor and disc watch

void MainForm::movieTimer_Timer() {
    try {
        VideoControl& engine = *stage;
        const float position = engine.Position();
        const bool playing = engine.Playing();
        // Three cases: no media and not playing is idle, playing refreshes the displays, and a
        // paused disc (position 0 or more, not playing) matches neither branch, so everything
        // stays as last shown.
        if (position < 0 && !playing) {
            // The enabled flag is still set from playback, so this block runs once:
            // EnableControls(false) clears it for the idle ticks that follow.
            if (playButton->isEnabledTo(this)) {
                // The first idle tick after playback.
                EnableControls(false);
                timeElapsed->setText(QString());
                SkinMovie& gui = *dvdBarForm::instance().gui;
                gui.SetVariable(QStringLiteral("_level0.timeElapsed1.text"), QString());
                gui.SetVariable(QStringLiteral("_level0.dvdName.text"), QStringLiteral("The dvd is stopped"));
                player->SetVariable(QStringLiteral("_root.filename"), kProductName);
            }
            // isHidden() tells whether the cover itself was hidden, whatever its parent's
            // visibility, so it is shown or hidden only on a change.
            if (logoHide->isHidden()) logoHide->show();
            // After a stop by the user the watch stays off; otherwise it would open the same disc
            // again at once.
            if (!stoppedByUser && !tmrCheckCD->isActive()) tmrCheckCD->start();
        } else if (engine.Playing()) {
            const QString elapsed = FormatTime(engine.Time());
            const QString total = FormatTime(engine.Length());
            // For example "00:01:05/01:30:00" at 65 seconds into a disc of 5400.
            const QString text = elapsed + QLatin1Char('/') + total;
            timeElapsed->setText(text);
            SkinMovie& gui = *dvdBarForm::instance().gui;
            gui.SetVariable(QStringLiteral("_level0.timeElapsed1.text"), text);
            // The engine's fraction becomes the skin's percentage: 0.25 gives 25.
            const float knob = engine.Position() * 100.0f;
            player->SetVariable(QStringLiteral("_root.KnobPosition"), regionalSingleText(knob, decimalPoint_));
            if (!logoHide->isHidden()) logoHide->hide();
            // The first playing tick sets the media-active flag, which arms the one-time idle
            // block above for the next end of playback.
            if (!playButton->isEnabledTo(this)) EnableControls(true);
            // The bar's name first: the two reads may not share one expression, whose
            // operands the compiler may evaluate in either order.
            const QString barName = gui.GetVariable(QStringLiteral("_level0.dvdName.text"));
            if (barName != player->GetVariable(QStringLiteral("_root.filename")))
                gui.SetVariable(QStringLiteral("_level0.dvdName.text"),
                                player->GetVariable(QStringLiteral("_root.filename")));
            // With a disc playing there is nothing to wait for. Clearing the flag lets the watch
            // start again when this playback ends by itself.
            tmrCheckCD->stop();
            stoppedByUser = false;
        }
    } catch (...) {
        // A failed tick ends here; the next one starts over.
    }
}

void MainForm::tmrCheckCD_Timer() {
    // Before any drive was chosen there is no drive to watch.
    if (selectedDrivePath.isEmpty()) return;
    // An opening, or its message, is under way: it decides about this disc.
    if (discOpeningInProgress_) return;
    // A drive path "D:" is tested as "D:\Video_TS"; the folder's existence is what counts as a
    // disc being in.
    const bool present =
        sys().drives->FolderExists((selectedDrivePath + QStringLiteral("\\Video_TS")).toStdString());
    if (!present) {
        // The failed disc has been taken out: the next one is offered again.
        if (rejectedDiscDrive_ == selectedDrivePath) rejectedDiscDrive_.clear();
        // The timer is left running, so an empty drive is asked again at the next interval.
        return;
    }
    // A disc that failed to open is not tried again every tenth of a second; taking it out clears
    // the mark above.
    if (!rejectedDiscDrive_.isEmpty() && rejectedDiscDrive_ == selectedDrivePath) return;
    OptionsDialog::instance().fileMenu_Click();
    int16_t item = selectedDriveIndex;
    OptionsDialog::instance().dvdsList_Click(item);
    // Comes after the click, so an exception from opening the disc leaves the watch running for
    // another try. If the engine stays idle, the monitor starts the watch again.
    tmrCheckCD->stop();
}

// Gives hours, minutes and seconds with at least two digits each: 5025 becomes 1 hour, rest 1425,
// 23 minutes, 45 seconds, so "01:23:45". Hours are not wrapped into days: 360000 gives
// "100:00:00". The value is widened to 64 bits first, because the lowest 32-bit number has no
// positive counterpart.
QString MainForm::FormatTime(int32_t seconds) {
    // The engine never reports negative seconds while playing; should it, the sign leads.
    int64_t s = seconds;
    const bool negative = s < 0;
    if (negative) s = -s;
    const int64_t hours = s / 3600;
    const int64_t rest = s - hours * 3600;
    const int64_t minutes = rest / 60;
    const int64_t secs = rest - minutes * 60;
    // Written into one buffer: the monitor formats two times a hundred times a second.
    char text[40];
    // The longest text, for the lowest input, is "-596523:14:08", well within the buffer, so n is
    // the full length without the NUL.
    const int n = std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "",
                                static_cast<long long>(hours), static_cast<long long>(minutes),
                                static_cast<long long>(secs));
    return QString::fromLatin1(text, n);
}

}  // namespace lv
