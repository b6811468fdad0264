// The Linux process services: instance lock, named mutex, command line, environment.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "fakes/TestSupport.h"
#include "fakes/FakePlatform.h"
#include "platform/Process.h"

using namespace lv;

namespace {

// Builds process objects from made-up argument lists and checks what they report about the command
// line, environment, program folder and other running instances. The arguments are stored in a
// static list, so the strings stay in place after the helper returns. The lock tests point the
// runtime folder at a fresh directory and let several objects, and once a forked child, compete
// for the same lock file there.
std::unique_ptr<IProcess> processWith(std::vector<std::string> args, IDrives* drives = nullptr) {
    static std::vector<std::vector<std::string>> keep;  // argv must outlive the call
    // When the outer list grows, the inner lists are moved and keep their buffers, so character
    // pointers handed out earlier remain valid.
    keep.push_back(std::move(args));
    std::vector<char*> argv;
    for (auto& a : keep.back()) argv.push_back(a.data());
    // As in a real main, a null pointer ends the list and is not counted: two arguments give three
    // entries and a count of 2.
    argv.push_back(nullptr);
    return makeLinuxProcess(static_cast<int>(argv.size() - 1), argv.data(), drives);
}

// Drives whose mount points come from a map that the test fills. A folder not in the map gives an
// empty string, meaning that it is no drive's mount point.
class MountDrives : public fakes::FakeDrives {
public:
    std::map<std::string, std::string> mounts;
    std::string RootForMountPoint(const std::string& folder) override {
        auto it = mounts.find(folder);
        return it == mounts.end() ? std::string() : it->second;
    }
};

TEST(LinuxProcess, CommandLineIsTheArgumentsJoinedAsGiven) {
    struct Case {
        std::vector<std::string> args;
        QString expected;
    };
    const Case cases[] = {
        {{"Lumivue"}, ""},
        {{"Lumivue", "D:\\"}, "D:\\"},
        {{"Lumivue", "d:\\"}, "d:\\"},
        {{"Lumivue", " D:\\ "}, " D:\\ "},
        {{"Lumivue", "D:\\", "x"}, "D:\\ x"},
        {{"Lumivue", "", ""}, " "},
        {{"Lumivue", "\xC3\x84"}, QString::fromUtf8("\xC3\x84")},
    };
    for (const Case& c : cases) EXPECT_EQ(processWith(c.args)->CommandLine(), c.expected);
}

TEST(LinuxProcess, MountPointOfADriveBecomesItsRoot) {
    QTemporaryDir dir;
    const QString mount = dir.filePath("FILM");
    QDir().mkpath(mount);
    QFile::link(mount, dir.filePath("film-link"));
    MountDrives drives;
    // Only the real folder is entered, so the link below can find the drive only if it is resolved
    // first.
    drives.mounts[mount.toStdString()] = "D:\\";

    EXPECT_EQ(processWith({"Lumivue", mount.toStdString()}, &drives)->CommandLine(), "D:\\");
    // A link to the mount point leads to the same drive.
    EXPECT_EQ(processWith({"Lumivue", dir.filePath("film-link").toStdString()}, &drives)
                  ->CommandLine(),
              "D:\\");
    // Anything else stays as given.
    EXPECT_EQ(processWith({"Lumivue", dir.path().toStdString()}, &drives)->CommandLine(), dir.path());
    // The translation applies to a lone argument; with a second one the path stays in the text.
    EXPECT_EQ(processWith({"Lumivue", mount.toStdString(), "x"}, &drives)->CommandLine(),
              mount + " x");
    // Without a drives object there is nothing to ask, and the path passes through unchanged.
    EXPECT_EQ(processWith({"Lumivue", mount.toStdString()})->CommandLine(), mount);
}

TEST(LinuxProcess, TempIsTheVariableOrAPrivateFolder) {
    const QByteArray set = "/some/temp";
    {
        lv::testsupport::EnvGuard env;
        env.set("TEMP", set);
        EXPECT_EQ(processWith({"Lumivue"})->Environ("TEMP"), "/some/temp");
    }
    {
        QTemporaryDir runtime;
        lv::testsupport::EnvGuard env;
        env.unset("TEMP");
        env.set("XDG_RUNTIME_DIR", runtime.path());
        EXPECT_EQ(processWith({"Lumivue"})->Environ("TEMP"), runtime.filePath("lumivue"));
        // The fallback must not be the folder that all users share.
        EXPECT_NE(processWith({"Lumivue"})->Environ("TEMP"), QDir::tempPath());
    }
    const QByteArray other = "value";
    lv::testsupport::EnvGuard env;
    env.set("LUMIVUE_TEST_VARIABLE", other);
    EXPECT_EQ(processWith({"Lumivue"})->Environ("LUMIVUE_TEST_VARIABLE"), "value");
    // An unset variable reads as empty text, not as an error.
    EXPECT_EQ(processWith({"Lumivue"})->Environ("LUMIVUE_NO_SUCH_VARIABLE"), "");
}

TEST(LinuxProcess, AppPathIsTheExecutablesFolderWithoutSeparator) {
    const QString path = processWith({"Lumivue"})->AppPath();
    EXPECT_EQ(path, QCoreApplication::applicationDirPath());
    EXPECT_FALSE(path.endsWith('/'));
    // Joining the folder with the executable's name must lead to a real file, which also checks
    // that no separator was needed at the end of the path.
    EXPECT_TRUE(QFileInfo(QDir(path).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName())).exists());
    EXPECT_EQ(processWith({"Lumivue"})->AppTitle(), "Lumivue");
}

// Gives each test its own empty runtime folder, so a running copy of the program or an earlier
// test cannot hold the lock.
class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    QTemporaryDir dir;
    lv::testsupport::EnvGuard env;
};

TEST_F(InstanceLock, HeldByTheFirstForItsLife) {
    auto first = processWith({"Lumivue"});
    EXPECT_FALSE(first->PrevInstance());
    EXPECT_FALSE(first->PrevInstance());  // its own lock does not count
    auto second = processWith({"Lumivue"});
    // Both objects live in this one process, so the lock belongs to the object that took it and
    // not to the process as a whole.
    EXPECT_TRUE(second->PrevInstance());
    first.reset();
    // Destroying the first object frees the lock. The second never held it, so a newcomer gets it
    // even while the second still exists.
    EXPECT_FALSE(processWith({"Lumivue"})->PrevInstance());
    // All of them used one lock file, and it stays on disk after the lock is released.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(".lock").size(), 1);
}

TEST_F(InstanceLock, AnotherProcessOfTheSameExecutableSeesIt) {
    auto first = processWith({"Lumivue"});
    ASSERT_FALSE(first->PrevInstance());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child is a full copy of the test program, so it must leave through _exit at once;
    // otherwise it would go on to run the remaining tests and exit handlers. Its answer travels in
    // the exit status: 1 if it saw the parent's lock, 0 if not.
    if (child == 0) {
        auto p = processWith({"Lumivue"});
        ::_exit(p->PrevInstance() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(InstanceLock, NamedMutexIsALockFileThatManyMayHold) {
    auto a = processWith({"Lumivue"});
    auto b = processWith({"Lumivue"});
    EXPECT_NE(a->CreateMutexA("Quorvane.VaroLumivue"), 0);
    // Taking a name that somebody else holds succeeds too, unlike the instance lock, which only
    // one object gets.
    EXPECT_NE(b->CreateMutexA("Quorvane.VaroLumivue"), 0);
    // Slashes and dots in a name must not act as a path. The two holders above share one file and
    // this name adds another, which makes the two files counted below.
    EXPECT_NE(a->CreateMutexA("../odd/name"), 0);
    // Names never reach outside the lock folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("mutex").size(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("../odd")));
}

}  // namespace
