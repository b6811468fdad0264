// Without TEMP, the folder where clipboard snapshots wait is the user's own, never the
// shared system temp folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "fakes/TestSupport.h"
#include "platform/Files.h"
#include "platform/Process.h"

using namespace lv;
using lv::testsupport::EnvGuard;

namespace {

// Each check arranges the environment and the folders, builds a new process object, asks it for
// TEMP and then looks at the path and its permission bits. The fixture first lays out a shared
// folder, a runtime folder and a home below one temporary root, so the real ones are not touched.
// The expected choice runs from the runtime folder to the cache folder to .cache in the home.
QString tempOfANewProcess() {
    static char name[] = "Lumivue";
    char* argv[] = {name, nullptr};
    return makeLinuxProcess(1, argv)->Environ("TEMP");
}

// Uses lstat so that a link is reported as a link and not as the folder it leads to. A missing
// path gives 0, which fails the folder check as well as the mode check.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// A world-writable sticky folder like /tmp, standing in as the system temp folder.
class PrivateTemp : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString shared, runtime, cache, home;
    EnvGuard env;

    void SetUp() override {
        shared = root.filePath("tmp");
        runtime = root.filePath("run");
        cache = root.filePath("cache");
        home = root.filePath("home");
        // The cache folder is left out on purpose: the code under test has to create it when it
        // falls back there.
        for (const QString& d : {shared, runtime, home}) ASSERT_TRUE(QDir().mkpath(d));
        // The modes are set with chmod because mkpath applies the umask, which would usually take
        // away the write bits for others.
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        env.unset("TEMP");
        env.set("TMPDIR", shared);
        env.set("HOME", home);
        env.set("XDG_RUNTIME_DIR", runtime);
        env.set("XDG_CACHE_HOME", cache);
        // Makes sure that Qt took the new TMPDIR; otherwise the tests would not be about this
        // shared folder.
        ASSERT_EQ(QDir::tempPath(), shared);
    }
};

TEST_F(PrivateTemp, ComesFromTheRuntimeFolderElseTheCacheFolderWithMode0700) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString expected;
    };
    // The rows build on each other, because changes to the environment and the disk last from one
    // to the next. The order must therefore stay, and a row that needs an earlier variable back
    // sets it again, as the last one does.
    const Case cases[] = {
        {"runtime folder", [] {}, runtime + "/lumivue"},
        {"no runtime folder", [&] { env.unset("XDG_RUNTIME_DIR"); }, cache + "/lumivue-temp"},
        {"runtime folder missing", [&] { env.set("XDG_RUNTIME_DIR", root.filePath("gone")); },
         cache + "/lumivue-temp"},
        {"no cache folder either", [&] {
             env.unset("XDG_RUNTIME_DIR");
             env.unset("XDG_CACHE_HOME");
         },
         home + "/.cache/lumivue-temp"},
        // Somebody else's link under the name leads nowhere of theirs.
        {"a link in its place",
         [&] {
             env.set("XDG_RUNTIME_DIR", runtime);
             env.set("XDG_CACHE_HOME", cache);
             // The first row left a real folder under this name, and a link can only be made where
             // the name is free. The first call clears a file or a link, the second a folder.
             QFile::remove(runtime + "/lumivue");
             QDir(runtime + "/lumivue").removeRecursively();
             ASSERT_TRUE(QFile::link(shared, runtime + "/lumivue"));
         },
         cache + "/lumivue-temp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QString temp = tempOfANewProcess();
        EXPECT_EQ(temp.toStdString(), c.expected.toStdString());
        // The mask drops the file type but keeps the sticky bit, so a folder with mode 01777 would
        // not pass as 0700.
        EXPECT_EQ(modeOf(temp) & 07777, mode_t(0700));
        EXPECT_TRUE(S_ISDIR(modeOf(temp)));
    }
}

TEST_F(PrivateTemp, AnExistingFolderOpenToOthersIsNarrowed) {
    ASSERT_TRUE(QDir().mkpath(runtime + "/lumivue"));
    // The folder is opened to everybody after it is made, to get 0777 whatever the umask is.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime + "/lumivue").constData(), 0777), 0);
    EXPECT_EQ(tempOfANewProcess(), runtime + "/lumivue");
    EXPECT_EQ(modeOf(runtime + "/lumivue") & 07777, mode_t(0700));
}

TEST_F(PrivateTemp, OnlyAFolderThatAnybodyMayWriteToIsShared) {
    EXPECT_TRUE(isSharedFolder(shared));
    EXPECT_FALSE(isSharedFolder(runtime));
    // 0775 lets the group write but not others, so only the write bit for others makes a folder
    // count as shared.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0775), 0);
    EXPECT_FALSE(isSharedFolder(runtime)) << "a group folder is the user's own choice";
    // A folder that does not exist is not shared either.
    EXPECT_FALSE(isSharedFolder(root.filePath("gone")));
}

}  // namespace
