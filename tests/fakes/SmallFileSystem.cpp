/*
 * Forks a helper that mounts a size-limited tmpfs in its own mount namespace and keeps it alive by
 * waiting on a pipe. The two processes talk in single bytes: the child answers 'o' or 'f', the
 * parent sends 'r' for a read-only remount, and a closed pipe ends the child. path_ is set only
 * after the first 'o', so an empty path means there is no mount.
 */
#include "fakes/SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv::testsupport {

namespace {

bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A short write counts as failure, since the id maps must go in with a single write.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Returns 0 at end of file or on an error, which callers see as neither 'o' nor 'r'.
char readByte(int fd) {
    char c = 0;
    while (true) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return c;
        if (n == 0 || errno != EINTR) return 0;
    }
}

}  // namespace

SmallFileSystem::SmallFileSystem(int kilobytes) {
    if (!mountPoint_.isValid()) return;
    const std::string target = QFile::encodeName(mountPoint_.path()).toStdString();
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    const bool root = ::geteuid() == 0;
    // User 1000 gives "0 1000 1": id 0 inside stands for 1000 outside. It is built before the
    // fork, as the child must not allocate.
    const std::string uidMap = "0 " + std::to_string(::geteuid()) + " 1\n";
    const std::string gidMap = "0 " + std::to_string(::getegid()) + " 1\n";

    int down[2], up[2];
    if (::pipe2(down, O_CLOEXEC) != 0) return;
    if (::pipe2(up, O_CLOEXEC) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        // Only system calls from here on: this process was forked from a threaded one.
        ::close(down[1]);
        ::close(up[0]);
        bool ok = ::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0;
        if (ok && !root) {
            // The kernel refuses an unprivileged gid_map until setgroups is denied, so the order
            // matters.
            ok = writeText("/proc/self/setgroups", "deny") && writeText("/proc/self/uid_map", uidMap) &&
                 writeText("/proc/self/gid_map", gidMap);
        }
        // Private propagation keeps the new mount from spreading to the parent's namespace.
        ok = ok && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        ok = ok && ::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) == 0;
        char reply = ok ? 'o' : 'f';
        if (::write(up[1], &reply, 1) != 1 || !ok) ::_exit(1);
        while (true) {
            const char c = readByte(down[0]);
            if (c == 'r') {
                reply = ::mount("tmpfs", target.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                options.c_str()) == 0
                            ? 'o'
                            : 'f';
                if (::write(up[1], &reply, 1) != 1) ::_exit(1);
            } else {
                ::_exit(0);  // the test is done with it
            }
        }
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    // The pipe ends are already stored, so the destructor closes them even when the fork failed.
    if (child_ < 0) return;
    if (readByte(fromChild_) != 'o') return;
    path_ = QStringLiteral("/proc/%1/root%2").arg(child_).arg(mountPoint_.path());
}

SmallFileSystem::~SmallFileSystem() {
    // This must come before waitpid, or both processes would wait for each other.
    if (toChild_ >= 0) ::close(toChild_);  // the child ends when its pipe closes
    if (fromChild_ >= 0) ::close(fromChild_);
    if (child_ > 0) {
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool SmallFileSystem::command(char c) {
    return ::write(toChild_, &c, 1) == 1 && readByte(fromChild_) == 'o';
}

bool SmallFileSystem::makeReadOnly() { return available() && command('r'); }

void SmallFileSystem::fill() {
    // Unbuffered, so a full disk shows in the result of write at once.
    QFile filler(path_ + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    // Whatever is left is smaller than a block.
    while (filler.write("f", 1) == 1) {
    }
}

}  // namespace lv::testsupport
