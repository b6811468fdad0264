/*
 * Replaces the operating system's services with objects that a test sets up through public fields
 * and reads back afterwards. Many calls are appended to a list in order, and the results come from
 * fields with defaults that mean success. The function hooks run inside the call itself, so a test
 * can change the world in the middle of an operation. The drive queries share one map of drives,
 * which keeps their answers consistent with each other.
 */
#pragma once
// In-memory fakes of the platform services, for the window tests.
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace lv::fakes {

class FakeProcess : public IProcess {
public:
    bool prevInstance = false;
    QStringList mutexes;
    std::vector<uint32_t> sleeps;  // every Sleep, in order
    QString commandLine;
    int endCalls = 0;
    std::map<QString, QString> environment;
    QString appPath;
    QString title = QStringLiteral("Lumivue");
    int major = 1, minor = 0, revision = 1;
    std::function<void(uint32_t)> onSleep;  // runs inside Sleep (to change the world)
    std::function<void()> onEnd;            // runs inside End, as the process would end

    bool PrevInstance() override { return prevInstance; }
    // The name is added first, so the first handle is 0x1001 and the next 0x1002. They are never
    // zero, and a repeated name gets a new handle.
    intptr_t CreateMutexA(const QString& name) override {
        mutexes << name;
        return 0x1000 + mutexes.size();
    }
    // Returns without waiting. The entry is made before the hook runs, so the hook already sees it
    // in sleeps.
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        if (onSleep) onSleep(ms);
    }
    QString CommandLine() override { return commandLine; }
    // Control returns to the caller, unlike at a real process end, unless onEnd throws.
    void End() override {
        ++endCalls;
        if (onEnd) onEnd();
    }
    // An unset variable gives a null string.
    QString Environ(const QString& name) override {
        auto it = environment.find(name);
        return it == environment.end() ? QString() : it->second;
    }
    QString AppPath() override { return appPath; }
    QString AppTitle() override { return title; }
    int VersionMajor() override { return major; }
    int VersionMinor() override { return minor; }
    int VersionRevision() override { return revision; }
    uint32_t totalSlept() const {
        uint32_t t = 0;
        for (auto s : sleeps) t += s;
        return t;
    }
};

// A drive of the fake machine.
struct FakeDrive {
    uint32_t type = DRIVE_CDROM;
    std::optional<std::string> label;  // nullopt: no medium (volume information fails)
    std::string fileSystem = "UDF";
    // FolderExists converts the path it is asked about to upper case but not these entries, so a
    // lower-case entry would never match.
    std::set<std::string> rootFolders;  // upper-case paths from the root ("VIDEO_TS", "BACKUP\\VIDEO_TS")
    std::string device;                 // what the engine opens
    std::string currentFolder;          // where "D:NAME" (no separator) looks; empty: the root
};

class FakeDrives : public IDrives {
public:
    // Keys must be upper-case letters, because find converts the letter it looks up. The map's
    // order is also the order in which drives are listed.
    std::map<char, FakeDrive> drives;  // by letter, 'C' is added by default
    std::map<std::string, uint64_t> freeSpace;  // by folder; missing: freeDefault
    uint64_t freeDefault = 1ull << 30;
    bool freeSpaceFails = false;
    std::vector<std::string> freeSpaceQueries;

    FakeDrives() { drives['C'] = FakeDrive{DRIVE_FIXED, std::string("System"), "ext4", {}, "/", {}}; }

    // A video DVD in a drive: label, UDF, VIDEO_TS.
    void insertVideoDisc(char letter, const std::string& label, const std::string& fs = "UDF",
                         bool videoTs = true) {
        // Creates the drive if the letter is new. An existing one keeps its currentFolder; the
        // other fields are set anew.
        FakeDrive& d = drives[letter];
        d.type = DRIVE_CDROM;
        d.label = label;
        d.fileSystem = fs;
        d.rootFolders.clear();
        if (videoTs) d.rootFolders.insert("VIDEO_TS");
        d.device = std::string("/dev/fake-") + letter;
    }
    void ejectDisc(char letter) {
        // The drive itself stays, with its type and device. Clearing the label is what makes
        // volume information and folder lookups fail, as with an empty tray.
        FakeDrive& d = drives[letter];
        d.label.reset();
        d.rootFolders.clear();
    }

    uint32_t GetLogicalDriveStringsA(uint32_t bufferLength, char* buffer) override {
        std::string s;
        for (auto& [letter, d] : drives) {
            s += letter;
            s += ":\\";
            s += '\0';
        }
        // Each drive takes four characters with its zero, and one more zero ends the list. C and D
        // need 9: a smaller buffer stays untouched and 9 is returned, while success returns 8,
        // without the final zero.
        if (s.size() + 1 > bufferLength) return static_cast<uint32_t>(s.size() + 1);
        std::copy(s.begin(), s.end(), buffer);
        buffer[s.size()] = '\0';
        return static_cast<uint32_t>(s.size());
    }
    // Looks only at the first two characters, so "d:", "D:\" and "D:NAME" all find drive D. The
    // pointer goes into the map and is valid while that entry exists.
    const FakeDrive* find(const std::string& root) const {
        if (root.size() < 2 || root[1] != ':') return nullptr;
        auto it = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))));
        return it == drives.end() ? nullptr : &it->second;
    }
    uint32_t GetDriveTypeA(const std::string& root) override {
        const FakeDrive* d = find(root);
        return d ? d->type : DRIVE_NO_ROOT_DIR;
    }
    int GetVolumeInformationA(const std::string& root, char* volumeName, uint32_t volumeNameSize,
                              uint32_t* serial, uint32_t*, uint32_t*, char* fsName,
                              uint32_t fsNameSize) override {
        const FakeDrive* d = find(root);
        // An unknown drive and a drive without a medium both fail here, before any output is
        // written.
        if (!d || !d->label) return 0;
        auto put = [](const std::string& s, char* buf, uint32_t size) {
            if (!buf || size == 0) return;
            // Cuts the text to leave room for the zero: "MOVIE" in a buffer of 4 becomes "MOV".
            size_t n = std::min<size_t>(s.size(), size - 1);
            std::copy(s.begin(), s.begin() + n, buf);
            buf[n] = '\0';
        };
        put(*d->label, volumeName, volumeNameSize);
        put(d->fileSystem, fsName, fsNameSize);
        if (serial) *serial = 0x1234;
        return 1;
    }
    int GetDiskFreeSpaceExA(const std::string& dir, uint64_t* avail, uint64_t* total,
                            uint64_t* totalFree) override {
        // Recorded before the failure check, so failed queries are listed as well.
        freeSpaceQueries.push_back(dir);
        if (freeSpaceFails) return 0;
        // The folder must match the key exactly; with or without a trailing backslash counts as
        // two different folders.
        auto it = freeSpace.find(dir);
        uint64_t f = it == freeSpace.end() ? freeDefault : it->second;
        if (avail) *avail = f;
        if (total) *total = f * 2;
        if (totalFree) *totalFree = f;
        return 1;
    }
    bool FolderExists(const std::string& path) override {
        // Paths with a drive letter are answered from the fake drives; others, such as those of
        // the temporary folder, go to the real file system.
        if (path.size() >= 2 && path[1] == ':') {
            const FakeDrive* d = find(path);
            if (!d || !d->label) return false;
            std::string rest = path.substr(2);
            // "D:\VIDEO_TS" is looked up as "VIDEO_TS". Without the separator, "D:VIDEO_TS" with
            // the current folder "BACKUP" becomes "BACKUP\VIDEO_TS".
            if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
                rest = rest.substr(1);  // from the root
            else if (!d->currentFolder.empty())
                rest = d->currentFolder + "\\" + rest;  // from the drive's current folder
            std::string up;
            for (char c : rest) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return d->rootFolders.count(up) > 0;
        }
        return QDir(QString::fromStdString(path)).exists();
    }
    std::string DeviceOf(const std::string& letterColon) override {
        const FakeDrive* d = find(letterColon);
        // Only CD-ROM drives have a device to give: C holds "/" but still yields an empty string.
        return d && d->type == DRIVE_CDROM ? d->device : std::string();
    }
    std::string RootForMountPoint(const std::string&) override { return {}; }
};

// Message boxes, pop-up menus and modal dialogs answered by the test.
class FakeModal : public IModal {
public:
    struct Box {
        QString prompt;
        int buttons;
        QString title;
    };
    std::vector<Box> boxes;
    std::vector<int> answers;               // taken in order; vbOK / vbNo when empty
    std::function<void()> whileBoxShown;    // runs inside MsgBox, like a nested event loop
    std::function<void(QMenu*)> onPopup;    // chooses an item (action->trigger())
    std::vector<QMenu*> popups;
    std::function<void(QDialog*)> onShowModal;
    int modalCount = 0;

    int MsgBox(const QString& prompt, int buttons, const QString& title) override {
        // The box is recorded before the hook runs and the answer is taken after it, so the hook
        // can inspect the box and still add the answer.
        boxes.push_back({prompt, buttons, title});
        if (whileBoxShown) whileBoxShown();
        if (!answers.empty()) {
            int a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        // The low four bits select the buttons and the higher ones hold icons and the like: 36 &
        // 0xF is 4, vbYesNo, so the reply is vbNo. Other button sets get vbOK.
        return (buttons & 0xF) == vbYesNo ? vbNo : vbOK;
    }
    void PopupMenu(QMenu* menu) override {
        // Only the pointer is kept, so an entry may be followed only while its menu still exists.
        popups.push_back(menu);
        if (onPopup) onPopup(menu);
    }
    // The dialog is not shown and the call returns at once, so anything a user would do in it has
    // to happen in onShowModal.
    void ShowModal(QDialog* dialog) override {
        ++modalCount;
        if (onShowModal) onShowModal(dialog);
    }
};

class FakeDesktop : public IDesktop {
public:
    struct Call {
        uint32_t action, uiParam;
        std::string path;
        uint32_t winIni;
    };
    std::vector<Call> calls;
    int SystemParametersInfoA(uint32_t action, uint32_t uiParam, const std::string& path,
                              uint32_t winIni) override {
        // Only recorded, with success reported; the real desktop settings stay as they are.
        calls.push_back({action, uiParam, path, winIni});
        return 1;
    }
};

class FakeMci : public IMci {
public:
    struct Call {
        uint32_t deviceId, message, flags;
        std::string deviceType, element;
    };
    std::vector<Call> calls;
    uint32_t openResult = 0;  // 0 opens device 7
    uint32_t setResult = 0;
    uint32_t mciSendCommandA(uint32_t deviceId, uint32_t message, uint32_t flags,
                             void* parameters) override {
        Call c{deviceId, message, flags, {}, {}};
        // For an open, the names are copied out of the caller's structure, so they can be checked
        // after it is gone. The device number is filled in only when the open succeeds.
        if (message == MCI_OPEN && parameters) {
            auto* p = static_cast<MCI_OPEN_PARMS*>(parameters);
            c.deviceType = p->lpstrDeviceType;
            c.element = p->lpstrElementName;
            calls.push_back(c);
            if (openResult == 0) p->wDeviceID = 7;
            return openResult;
        }
        calls.push_back(c);
        // setResult affects only MCI_SET; other messages that get here report success with 0.
        return message == MCI_SET ? setResult : 0;
    }
};

class FakeShell : public IShell {
public:
    struct Call {
        HWND owner;
        std::string verb, file, parameters, directory;
        int show;
    };
    std::vector<Call> calls;
    // ShellExecute reports success with values above 32, so 42 means the launch worked. A test
    // sets 32 or less to play a failure.
    intptr_t result = 42;
    intptr_t ShellExecuteA(HWND owner, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           int show) override {
        calls.push_back({owner, verb, file, parameters, directory, show});
        return result;
    }
};

class FakeClipboard : public IClipboard {
public:
    int clears = 0;
    // Empty until a picture is set and again after Clear, so a test can tell a cleared clipboard
    // from one that was filled afterwards.
    std::optional<QImage> image;
    void Clear() override {
        ++clears;
        image.reset();
    }
    void SetImage(const QImage& picture) override { image = picture; }
};

}  // namespace lv::fakes
