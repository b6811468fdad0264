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
            return temp.isEmpty() ? QDir::tempPath() : temp;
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
