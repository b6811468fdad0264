// The shell's open: what it answers before any program is started.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Desktop.h"

using namespace lv;

// Sends a table of open requests that must fail to the shell and compares the numbers returned: 2
// where there is no file to open, 31 where the verb is not offered.
TEST(LinuxShell, AMissingFileOrAnUnknownVerbIsAFailure) {
    auto shell = makeLinuxShell();
    ASSERT_NE(shell, nullptr);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::string verb, file, directory;
        intptr_t result;
    };
    // The relative name is looked up in the empty temporary folder. The last row names a folder
    // that exists, so only its verb can be the reason for the failure.
    const Case cases[] = {
        {"missing file", "", dir.filePath("Missing.chm").toStdString(), "", 2},
        {"missing relative file", "open", "Missing.chm", dir.path().toStdString(), 2},
        {"empty", "", "", "", 2},
        {"verb not offered", "print", dir.path().toStdString(), "", 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell->ShellExecuteA(0, c.verb, c.file, "", c.directory, SW_SHOWMAXIMIZED), c.result) << c.name;
}
