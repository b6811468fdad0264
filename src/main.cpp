// Creates the platform, the QApplication and the video window; nothing else.
#include <QApplication>
#include <QIcon>

#include "app/Components.h"
#include "app/MainForm.h"
#include "engine/VideoControl.h"
#include "platform/LinuxServices.h"
#include "platform/Path.h"
#include "skin/SkinMovie.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace lv;

    LinuxServices platform(argc, argv, defaultHivePath());
    installServices(platform.services());
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(
        QIcon(joinPath(platform.process->AppPath(), QStringLiteral("\\Resources\\lumivue.png"))));

    IDrives& drives = *platform.drives;
    components().makeVideoControl = [&drives](QWidget* parent) { return makeLibVlcVideoControl(drives, parent); };
    components().makeSkinMovie = [](QWidget* parent) { return makeQmlSkinMovie(parent); };

    MainForm::instance();
    return app.exec();
}
