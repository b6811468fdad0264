// Creates the platform, the QApplication and the video window; nothing else.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/Components.h"
#include "app/MainForm.h"
#include "engine/VideoControl.h"
#include "platform/Services.h"
#include "skin/SkinMovie.h"

namespace {

template <class T>
T need(T part, const char* what) {
    if (!part) {
        std::fprintf(stderr, "Lumivue: %s is not available in this build; the program cannot start.\n", what);
        std::exit(1);
    }
    return part;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace lv;

    auto drives = need(makeLinuxDrives(), "the drive service");
    auto process = need(makeLinuxProcess(argc, argv, drives.get()), "the process service");
    auto registry = need(makeHiveRegistry(defaultHivePath()), "the registry hive");
    auto modal = need(makeQtModal(), "the message-box service");
    auto windowing = need(makeQtWindowing(), "the windowing service");
    auto desktop = need(makeLinuxDesktop(*registry), "the desktop service");
    auto mci = need(makeLinuxMci(*drives), "the disc-tray service");
    auto shell = need(makeLinuxShell(), "the shell service");
    auto clipboard = need(makeQtClipboard(), "the clipboard service");

    Services services;
    services.process = process.get();
    services.registry = registry.get();
    services.drives = drives.get();
    services.modal = modal.get();
    services.windowing = windowing.get();
    services.desktop = desktop.get();
    services.mci = mci.get();
    services.shell = shell.get();
    services.clipboard = clipboard.get();
    installServices(services);

    IDrives& driveService = *drives;
    components().makeVideoControl = [&driveService](QWidget* parent) {
        return need(makeLibVlcVideoControl(driveService, parent), "the video engine");
    };
    components().makeSkinMovie = [](QWidget* parent) { return need(makeQmlSkinMovie(parent), "the skin player"); };

    MainForm::instance();
    return app.exec();
}
