#pragma once
// A tiny tmpfs of its own for tests that need a full or a read-only disk. A helper child
// process mounts it in a mount namespace of its own (as root, or through a user namespace
// where the system allows one); this process reaches it through /proc/<child>/root. Tests
// skip themselves where no such mount can be made.
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

namespace lv::testsupport {

class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes = 16);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return !path_.isEmpty(); }
    // The root folder of the file system, as this process reaches it.
    QString path() const { return path_; }
    // Writes one filler file until no byte more fits.
    void fill();
    // Mounts it again read-only; false when that fails.
    bool makeReadOnly();

private:
    bool command(char c);
    QTemporaryDir mountPoint_;
    QString path_;
    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

}  // namespace lv::testsupport
