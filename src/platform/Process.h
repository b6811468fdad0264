#pragma once
// Process services: previous-instance test, named mutex, Sleep, command line, ending
// the process, environment, application folder, title and version.
#include <QString>
#include <cstdint>
#include <memory>

namespace lv {

class IProcess {
public:
    virtual ~IProcess() = default;
    // True when another instance of this executable is already running.
    virtual bool PrevInstance() = 0;
    // CreateMutexA(no security attributes, not owned, name): a named lock held until the
    // process ends. Returns a non-zero handle; nothing examines it.
    virtual intptr_t CreateMutexA(const QString& name) = 0;
    // Blocks the calling thread; injectable so unit tests never wait.
    virtual void Sleep(uint32_t milliseconds) = 0;
    // The arguments as one text, as the program was started with them.
    virtual QString CommandLine() = 0;
    // Ends the process at once: no unload routine, nothing saved. A fake records the call
    // and returns, so callers return right after calling it.
    virtual void End() = 0;
    // Environ$: TEMP is the variable when set, else a folder private to the user (mode
    // 0700, under $XDG_RUNTIME_DIR or the user's cache folder), empty when none can be made.
    virtual QString Environ(const QString& name) = 0;
    // App.Path: the folder of the executable, without a trailing separator.
    virtual QString AppPath() = 0;
    virtual QString AppTitle() = 0;  // "Lumivue"
    virtual int VersionMajor() = 0;
    virtual int VersionMinor() = 0;
    virtual int VersionRevision() = 0;
};

class IDrives;

std::unique_ptr<IProcess> makeLinuxProcess(int argc, char** argv);
// As above; a command line that is one argument naming the mount point of an optical drive
// or of a drive-table entry becomes that drive's root ("D:\"), the form AutoPlay hands over.
std::unique_ptr<IProcess> makeLinuxProcess(int argc, char** argv, IDrives* drives);

}  // namespace lv
