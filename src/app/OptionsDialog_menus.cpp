// The options dialog's hidden menus, the drive menu and the disc opening.
#include <QtDebug>
#include <cstring>

#include "app/DriveEnumerator.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/SkinTexts.h"
#include "app/dvdBarForm.h"
#include "platform/Failure.h"
#include "platform/Services.h"

namespace lv {

namespace {

// Runs a menu command; a menu's triggered signal is an entry point that no failure leaves.
template <class F>
void menuCommand(const char* what, F&& f) noexcept {
    try {
        f();
    } catch (const RuntimeFailure& e) {
        qWarning("Lumivue: the menu command %s failed: %s (%d)", what, e.description().c_str(), e.number());
    } catch (const std::exception& e) {
        qWarning("Lumivue: the menu command %s failed: %s", what, e.what());
    } catch (...) {
    }
}

void connectDriveItem(OptionsDialog* dialog, QAction* item, int16_t index) {
    QObject::connect(item, &QAction::triggered, dialog, [dialog, index] {
        menuCommand("drive", [&] {
            int16_t i = index;
            dialog->dvdsList_Click(i);
        });
    });
}

// Holds the opening guard for as long as one disc opening runs.
class OpeningGuard {
public:
    explicit OpeningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~OpeningGuard() { flag_ = false; }
    OpeningGuard(const OpeningGuard&) = delete;
    OpeningGuard& operator=(const OpeningGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

void OptionsDialog::buildMenus() {
    fileMenu = new QMenu(QStringLiteral("&File"), this);
    fileMenu->menuAction()->setVisible(false);
    openMenu = new QMenu(QStringLiteral("&Open DVD"), fileMenu);
    fileMenu->addMenu(openMenu);
    QAction* first = openMenu->addAction(QStringLiteral("<No DVD drives were found>"));
    dvdsList.clear();
    dvdsList.push_back(first);
    connectDriveItem(this, first, 0);
    exitCommand = fileMenu->addAction(QStringLiteral("E&xit"));
    connect(exitCommand, &QAction::triggered, this, [this] { menuCommand("exit", [this] { exitCommand_Click(); }); });

    editMenu = new QMenu(QStringLiteral("&Edit"), this);
    editMenu->menuAction()->setVisible(false);
    editMenu->setEnabled(false);
    editMenu->menuAction()->setEnabled(false);
    fullScreenMenu = editMenu->addAction(QStringLiteral("Full Screen"));
    fullScreenMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(fullScreenMenu, &QAction::triggered, this,
            [this] { menuCommand("full screen", [this] { fullScreenMenu_Click(); }); });

    toolsMenu = new QMenu(QStringLiteral("&Tools"), this);
    toolsMenu->menuAction()->setVisible(false);
    optionsMenuCommand = toolsMenu->addAction(QStringLiteral("&Options"));

    helpMenu = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->menuAction()->setVisible(false);
    howToUseMenu = helpMenu->addAction(QStringLiteral("&How to use?"));
    connect(howToUseMenu, &QAction::triggered, this,
            [this] { menuCommand("how to use", [this] { howToUseMenu_Click(); }); });
    separator3 = helpMenu->addSeparator();
    aboutMenu = helpMenu->addAction(QStringLiteral("&About"));
    connect(aboutMenu, &QAction::triggered, this, [this] { menuCommand("about", [this] { aboutMenu_Click(); }); });
}

void OptionsDialog::fileMenu_Click() {
    const int32_t n = EnumerateDVDDrives(driveLabels);
    if (n == 0) return;
    dvdsList[0]->setText(driveLabels[0]);
    for (qsizetype i = 1; i < driveLabels.size(); ++i) {
        QAction* item = openMenu->addAction(driveLabels[i]);
        dvdsList.push_back(item);
        connectDriveItem(this, item, static_cast<int16_t>(i));
    }
    driveListPending = false;
}

void OptionsDialog::dvdsList_Click(int16_t& index) {
    MainForm& video = MainForm::instance();
    // One opening at a time: one asked for while another runs (its message included) is
    // refused.
    if (video.discOpeningInProgress_) return;
    OpeningGuard guard(video.discOpeningInProgress_);

    selectedDriveIndex = index;
    char volumeName[255] = {};
    char fileSystemName[255] = {};

    // Every opening works with the settings the file holds now. A file that cannot be read
    // any more leaves the settings in memory as they are.
    try {
        video.LoadConfigurations();
    } catch (const std::exception&) {
    }
    video.SaveOptions();

    if (dvdsList[0]->text() == SetCaptionfromINI(QStringLiteral("05"), QStringLiteral("<No DVD drives were found>")))
        return;
    const QString placeholder = SetCaptionfromINI(QStringLiteral("06"), QStringLiteral("<Please insert a DVD>"));
    // An index that names no drive of the list (drives gone since it was chosen) opens nothing.
    if (index < 0 || index >= dvdDrives.size() || static_cast<size_t>(index) >= dvdsList.size()) return;

    currentDrive = dvdDrives[index];
    selectedDrivePath = currentDrive;

    uint32_t serial = 0, maxComponent = 0, flags = 0;
    sys().drives->GetVolumeInformationA(currentDrive.toStdString(), volumeName, sizeof volumeName, &serial,
                                        &maxComponent, &flags, fileSystemName, sizeof fileSystemName);
    const QString fileSystem = QString::fromLocal8Bit(fileSystemName, static_cast<qsizetype>(strnlen(fileSystemName, sizeof fileSystemName)));
    const bool hasVideoFolder = sys().drives->FolderExists((currentDrive + QStringLiteral("VIDEO_TS")).toStdString());
    const bool valid = hasVideoFolder && fileSystem.toUpper() == QLatin1String("UDF");

    SkinMovie& gui = *dvdBarForm::instance().gui;
    SkinMovie& player = *video.player;
    bool failed = !valid;
    if (valid) {
        const QString caption = dvdsList[static_cast<size_t>(index)]->text();
        gui.SetVariable(QStringLiteral("_level0.dvdName.text"), caption);
        player.SetVariable(QStringLiteral("_root.filename"), labelOfCaption(caption));
        // An item built while the drive had no readable volume opens nothing; a rebuild
        // gives it the disc's label first. An empty placeholder text recognises nothing.
        if (!placeholder.isEmpty() && caption.startsWith(placeholder)) return;
        try {
            video.stopButton_Click();
            video.stage->playlistClear();
            video.logoHide->show();
            sys().process->Sleep(500);
            video.timeElapsed->setText(SetCaptionfromINI(QStringLiteral("020"), QStringLiteral("LOADING...")));
            video.stage->addTarget(QStringLiteral("dvd://") + currentDrive, vlcOptions, 2, 0);
            sys().process->Sleep(500);
            video.playButton_Click();
            if (video.rejectedDiscDrive_ == currentDrive) video.rejectedDiscDrive_.clear();
            return;
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed) {
        // The disc watch leaves a disc it would offer again alone until it has been taken
        // out. A drive that showed no video folder holds no such disc: one put in while
        // the message shows is opened.
        if (hasVideoFolder) video.rejectedDiscDrive_ = currentDrive;
        video.timeElapsed->setText(QString());
        gui.SetVariable(QStringLiteral("_level0.dvdName.text"), QStringLiteral("<No DVD Drive is selected>"));
        player.SetVariable(QStringLiteral("_root.filename"), QStringLiteral("Lumivue"));
        sys().modal->MsgBox(SetCaptionfromINI(QStringLiteral("07"), QStringLiteral("Please insert a valid Video DVD.")),
                            vbOKOnly | vbCritical, sys().process->AppTitle());
    }
}

}  // namespace lv
