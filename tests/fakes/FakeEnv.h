#pragma once
// One fake world for a window test: fake platform services installed, an application
// folder in a temporary directory (with Lang/ and Resources/ copied from resources/),
// the hosted controls made as fakes, and the process-wide state reset.
#include <QTemporaryDir>
#include <memory>

#include "fakes/FakeComponents.h"
#include "fakes/FakePlatform.h"

namespace lv::fakes {

class FakeEnv {
public:
    FakeEnv();
    ~FakeEnv();

    QTemporaryDir dir;     // holds the application folder and a home
    QString appDir;        // the application folder
    QString homeDir;       // a home with Desktop/ and .local/share/
    FakeProcess process;
    FakeDrives drives;
    FakeModal modal;
    FakeDesktop desktop;
    FakeMci mci;
    FakeShell shell;
    FakeClipboard clipboard;
    std::unique_ptr<IRegistry> registry;    // an in-memory hive
    std::unique_ptr<IWindowing> windowing;  // the real Qt windowing

    // The fakes the windows made, newest last.
    std::vector<FakeVideoControl*> videoControls;
    std::vector<FakeSkinMovie*> skins;
    FakeVideoControl* stage() const { return videoControls.empty() ? nullptr : videoControls.back(); }
    FakeSkinMovie* skin(const QString& movieName) const;  // by "Player.swf" / "GUI.swf"

    // Writes "Desktop" and "Local AppData" of the current user's "Shell Folders".
    void setShellFolders(const QString& desktop, const QString& localAppData);
    // Destroys every loaded window (tests end with this).
    static void unloadAllForms();
};

}  // namespace lv::fakes
