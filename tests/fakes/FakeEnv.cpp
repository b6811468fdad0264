/*
 * Builds the fake world for a window test and takes it down again. The constructor clears what
 * earlier tests left, fills a temporary application folder and home, installs the fake services,
 * and replaces the component factories so that created controls are recorded. The services are raw
 * pointers into the FakeEnv object, so it has to outlive the windows that use them. The destructor
 * therefore destroys the windows first and only then removes the factories and services.
 */
#include "fakes/FakeEnv.h"

#include <QDir>
#include <QFile>

#include "app/AboutForm.h"
#include "app/Components.h"
#include "app/Globals.h"
#include "app/Hooking.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/dvdBarForm.h"
#include "app/splashForm.h"

namespace lv::fakes {

namespace {

void copyTree(const QString& from, const QString& to) {
    QDir src(from);
    QDir().mkpath(to);
    // Leaving out "." and ".." is what makes the recursion end.
    for (const QFileInfo& fi : src.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            copyTree(fi.filePath(), target);
        else
            QFile::copy(fi.filePath(), target);
    }
}

// A key that cannot be created is skipped without a report. The size passed is the UTF-8 byte
// count without a terminating zero.
void setSz(IRegistry& reg, HKEY root, const std::string& path, const std::string& name,
           const QString& value) {
    HKEY k = 0;
    if (reg.RegCreateKeyA(root, path, &k) != ERROR_SUCCESS) return;
    const QByteArray b = value.toUtf8();
    reg.RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(b.constData()),
                       static_cast<uint32_t>(b.size()));
    reg.RegCloseKey(k);
}

}  // namespace

FakeEnv::FakeEnv() {
    unloadAllForms();
    resetGlobals();
    resetHooking();
    appDir = dir.filePath(QStringLiteral("Lumivue"));
    homeDir = dir.filePath(QStringLiteral("home"));
    // Tests work on a copy, so whatever they change in the application folder leaves the source
    // tree alone.
    copyTree(QStringLiteral(LUMIVUE_SOURCE_DIR "/resources"), appDir);
    QDir().mkpath(homeDir + QStringLiteral("/Desktop"));
    QDir().mkpath(homeDir + QStringLiteral("/.local/share"));
    QDir().mkpath(homeDir + QStringLiteral("/tmp"));
    process.appPath = appDir;
    process.environment[QStringLiteral("TEMP")] = homeDir + QStringLiteral("/tmp");

    registry = makeHiveRegistry(QString());
    windowing = makeQtWindowing();
    // Needs the registry made just above; without one setShellFolders returns without writing.
    setShellFolders(homeDir + QStringLiteral("/Desktop"), homeDir + QStringLiteral("/.local/share"));

    Services s;
    s.process = &process;
    s.registry = registry.get();
    s.drives = &drives;
    s.modal = &modal;
    s.windowing = windowing.get();
    s.desktop = &desktop;
    s.mci = &mci;
    s.shell = &shell;
    s.clipboard = &clipboard;
    installServices(s);

    components().makeVideoControl = [this](QWidget* parent) {
        auto v = std::make_unique<FakeVideoControl>(parent);
        // Ownership goes to the caller and only a plain pointer stays here, so an entry is valid
        // only as long as the window keeps its control.
        videoControls.push_back(v.get());
        return std::unique_ptr<VideoControl>(std::move(v));
    };
    components().makeSkinMovie = [this](QWidget* parent) {
        auto m = std::make_unique<FakeSkinMovie>(parent);
        skins.push_back(m.get());
        return std::unique_ptr<SkinMovie>(std::move(m));
    };
}

FakeEnv::~FakeEnv() {
    unloadAllForms();
    components() = Components{};
    installServices(Services{});
    resetGlobals();
    resetHooking();
}

FakeSkinMovie* FakeEnv::skin(const QString& movieName) const {
    // Searches from the newest, so after a window is reloaded its latest skin is found. The match
    // is on the end of the loaded path, and null means that no skin has loaded such a movie.
    for (auto it = skins.rbegin(); it != skins.rend(); ++it)
        if ((*it)->movie.endsWith(movieName)) return *it;
    return nullptr;
}

void FakeEnv::setShellFolders(const QString& desktopFolder, const QString& localAppData) {
    if (!registry) return;
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    setSz(*registry, HKEY_CURRENT_USER, key, "Desktop", desktopFolder);
    setSz(*registry, HKEY_CURRENT_USER, key, "Local AppData", localAppData);
}

void FakeEnv::unloadAllForms() {
    AboutForm::unload();
    OptionsDialog::unload();
    dvdBarForm::unload();
    MainForm::unload();
    splashForm::unload();
}

}  // namespace lv::fakes
