// The sequential writer replaces a file only when it is closed whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "fakes/TestSupport.h"
#include "platform/Files.h"

using namespace lv;
using namespace lv::testsupport;

TEST(SequentialWriterSafety, UntilClosedTheOldFileStaysWholeAndAnUnclosedWriterLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.cfg");
    writeAll(path, "old\r\n");
    {
        SequentialWriter w(path);
        w.printLine("new");
        EXPECT_EQ(readAll(path), QByteArray("old\r\n")) << "nothing is written over the old file";
    }  // dropped without close, as when a later line fails
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.cfg"});

    SequentialWriter w(path);
    w.printLine("new");
    w.close();
    EXPECT_EQ(readAll(path), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.cfg"});
}
