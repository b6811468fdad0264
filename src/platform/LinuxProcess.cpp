#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <vector>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Drives.h"
#include "Path.h"
#include "Process.h"

namespace lv {

namespace {

// Where the lock files live: the user's runtime folder, else the system temp folder.
QString lockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
    return QDir::tempPath();
}

// A folder only this user can enter: created with mode 0700, or an existing one of ours
// (not a link) narrowed to it. Anything else under the name is not used.
bool makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

// Where snapshots wait for the clipboard when TEMP is not set: a folder of the user's own
// under the runtime folder, else under the cache folder, never the shared system temp
// folder, whose IMG_*.jpg files may be anybody's. Empty when neither can be made.
QString privateTempFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString folder = joinPath(runtime, QStringLiteral("lumivue"));
        if (makePrivateFolder(folder)) return folder;
    }
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) cache = QDir::homePath() + QStringLiteral("/.cache");
    if (!QDir().mkpath(cache)) return {};
    const QString folder = joinPath(cache, QStringLiteral("lumivue-temp"));
    return makePrivateFolder(folder) ? folder : QString();
}

QString executablePath() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty()) return exe;
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return {};
}

QString shortHash(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The user id is part of every name: in a shared temp folder one user's lock must
// neither block nor be opened by another's.
QString lockPath(const QString& kind, const QString& key) {
    return joinPath(lockFolder(), QStringLiteral("lumivue-%1-%2-%3.lock")
                                      .arg(kind)
                                      .arg(static_cast<qulonglong>(::getuid()))
                                      .arg(shortHash(key)));
}

int openLockFile(const QString& path) {
    // O_NOFOLLOW: a link planted under the name cannot make us create or lock another file.
    return ::open(QFile::encodeName(path).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

class LinuxProcess : public IProcess {
public:
    LinuxProcess(int argc, char** argv, IDrives* drives) : drives_(drives) {
        for (int i = 1; i < argc && argv && argv[i]; ++i) args_ << QString::fromLocal8Bit(argv[i]);
    }
    // The locks are released by the system when the process ends; a process object that
    // goes away before that (tests) gives them back.
    ~LinuxProcess() override {
        if (instanceFd_ >= 0) ::close(instanceFd_);
        for (int fd : mutexFds_) ::close(fd);
    }

    bool PrevInstance() override {
        if (instanceChecked_) return otherRunning_;
        instanceChecked_ = true;
        const int fd = openLockFile(lockPath(QStringLiteral("instance"), executablePath()));
        if (fd < 0) return otherRunning_ = false;  // cannot tell: let this one run
        int r;
        do {
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return otherRunning_ = held;
        }
        instanceFd_ = fd;  // held until the process ends
        return otherRunning_ = false;
    }

    intptr_t CreateMutexA(const QString& name) override {
        const int fd = openLockFile(lockPath(QStringLiteral("mutex"), name));
        if (fd < 0) return 0;
        // Shared: any number of processes may hold the same named mutex open.
        while (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EINTR) {
        }
        mutexFds_.push_back(fd);
        return static_cast<intptr_t>(fd) + 1;
    }

    void Sleep(uint32_t milliseconds) override { QThread::msleep(milliseconds); }

    QString CommandLine() override {
        if (args_.size() == 1 && drives_ && !args_[0].isEmpty()) {
            const QString& arg = args_[0];
            std::string root = drives_->RootForMountPoint(arg.toStdString());
            if (root.empty()) {
                const QString canonical = QFileInfo(arg).canonicalFilePath();
                if (!canonical.isEmpty() && canonical != arg)
                    root = drives_->RootForMountPoint(canonical.toStdString());
            }
            if (!root.empty()) return QString::fromStdString(root);
        }
        return args_.join(QLatin1Char(' '));
    }

    void End() override {
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(0);
    }

    QString Environ(const QString& name) override {
        if (name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0) {
            const QString temp = qEnvironmentVariable("TEMP");
            return temp.isEmpty() ? privateTempFolder() : temp;
        }
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }

    QString AppPath() override {
        QString folder;
        if (QCoreApplication::instance()) {
            folder = QCoreApplication::applicationDirPath();
        } else {
            const QString exe = executablePath();
            if (!exe.isEmpty()) folder = QFileInfo(exe).absolutePath();
        }
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
        return folder;
    }

    QString AppTitle() override { return QStringLiteral("Lumivue"); }
    int VersionMajor() override { return LUMIVUE_VERSION_MAJOR; }
    int VersionMinor() override { return LUMIVUE_VERSION_MINOR; }
    int VersionRevision() override { return LUMIVUE_VERSION_REVISION; }

private:
    QStringList args_;
    IDrives* drives_ = nullptr;
    bool instanceChecked_ = false;
    bool otherRunning_ = false;
    int instanceFd_ = -1;
    std::vector<int> mutexFds_;
};

}  // namespace

std::unique_ptr<IProcess> makeLinuxProcess(int argc, char** argv) {
    return std::make_unique<LinuxProcess>(argc, argv, nullptr);
}

std::unique_ptr<IProcess> makeLinuxProcess(int argc, char** argv, IDrives* drives) {
    return std::make_unique<LinuxProcess>(argc, argv, drives);
}

}  // namespace lv
