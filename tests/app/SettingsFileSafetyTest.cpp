// "\Config.cfg" is never lost: a save that cannot complete leaves the old file whole and
// says why; a huge file is read no further than the seven settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

#include "app/Config.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"
#include "fakes/SmallFileSystem.h"
#include "fakes/TestSupport.h"
#include "platform/Failure.h"

using namespace lv;
using namespace lv::testsupport;

namespace {

// Saves and reads Config.cfg under conditions that get in the way, on a tiny file system that can
// be filled or made read-only. A failing save must throw the right number and cause while the old
// bytes and the folder listing stay as they were; one test takes the same failure through the OK
// button and checks the message. The last test needs no small disk: it pads the file to a huge
// size and measures how much of it is read.
const QByteArray kSaved = "Deutsch.ini\r\n/home/u/Bilder\r\n 0 \r\n 1 \r\n 2 \r\n 1 \r\n 1 \r\n";

// The application folder on a tiny file system of its own, holding the saved Config.cfg
// and a second hard link to it: deleting Config.cfg would free nothing.
class SettingsOnSmallDisk : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the one declared first goes last.
    SmallFileSystem fs;  // outlives the windows that the fake world closes
    fakes::FakeEnv env;
    QString config() const { return fs.path() + "/Config.cfg"; }

    void SetUp() override {
        if (!fs.available()) GTEST_SKIP() << "no private tmpfs can be mounted here";
        env.process.appPath = fs.path();
        writeAll(config(), kSaved);
        ASSERT_EQ(::link(QFile::encodeName(config()).constData(),
                         QFile::encodeName(fs.path() + "/second-link").constData()),
                  0);
    }
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    QStringList files() const { return QDir(fs.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

enum class Disk { Full, ReadOnly, FolderNotWritable };

struct WriteFailure {
    const char* name;
    Disk disk;
    int number;
    const char* cause;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SaveFailures : public SettingsOnSmallDisk, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SaveFailures, LeaveTheOldFileWholeAndNameTheCause) {
    const WriteFailure& c = GetParam();
    switch (c.disk) {
    case Disk::Full:
        fs.fill();
        break;
    case Disk::ReadOnly:
        ASSERT_TRUE(fs.makeReadOnly());
        break;
    case Disk::FolderNotWritable:
        // Root can write whatever the permission bits say, so the save would succeed and the row
        // would fail wrongly.
        if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
        // Read and enter stay allowed, so the checks below can still list the folder and read the
        // file; only creating entries is refused.
        ASSERT_TRUE(QFile::setPermissions(fs.path(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    }
    // Listed after the disk was prepared, so that whatever the preparation did is not taken for a
    // leftover of the save.
    const QStringList before = files();
    try {
        writeConfigurationFile({"English.ini", "/home/u/Desktop", 1, 0, 0, 0, 0});
        ADD_FAILURE() << "the write should fail";
    } catch (const RuntimeFailure& f) {
        EXPECT_EQ(f.number(), c.number);
        EXPECT_NE(f.description().find(c.cause), std::string::npos) << f.description();
    }
    EXPECT_EQ(readAll(config()), kSaved);
    EXPECT_EQ(files(), before) << "no temporary file is left behind";
}

const WriteFailure kWriteFailures[] = {
    {"DiskFull", Disk::Full, failure::DiskFull, "No space left on device"},
    {"ReadOnlyDisk", Disk::ReadOnly, failure::PathFileAccessError, "not writable"},
    {"FolderNotWritable", Disk::FolderNotWritable, failure::PathFileAccessError, "Permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Config, SaveFailures, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsOnSmallDisk, OkOnAFullDiskKeepsTheFileAndSaysWhyAndWhatHolds) {
    fs.fill();
    env.process.appPath = env.appDir;  // the windows load from the real application folder
    MainForm::instance();
    OptionsDialog& dlg = OptionsDialog::instance();
    dlg.Form_Load();
    // Switched back only after the dialog has loaded, so that the save is what meets the full
    // disk.
    env.process.appPath = fs.path();
    dlg.chkOverlay->setChecked(!dlg.chkOverlay->isChecked());
    // Emptied so that box 0 is the one raised by OK.
    env.modal.boxes.clear();
    dlg.OKButton_Click();

    EXPECT_EQ(readAll(config()), kSaved);
    ASSERT_EQ(env.modal.boxes.size(), 1u);
    const QString prompt = env.modal.boxes[0].prompt;
    EXPECT_TRUE(prompt.contains("No space left on device")) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("still holds the options saved before")) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains("until the program ends")) << prompt.toStdString();
}

TEST_F(SettingsOnSmallDisk, ASaveThatCompletesReplacesTheFileWhole) {
    writeConfigurationFile({"English.ini", "/d", 1, 0, 0, 0, 0});
    EXPECT_EQ(readAll(config()), QByteArray("English.ini\r\n/d\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"));
    // The second link still leads to the old content, so the name Config.cfg now belongs to a
    // different file.
    EXPECT_EQ(readAll(fs.path() + "/second-link"), kSaved) << "a new file, not the old one rewritten";
    EXPECT_EQ(files(), (QStringList{"Config.cfg", "second-link"}));
}

// Bytes this process has read so far, whatever it read them from.
qint64 bytesRead() {
    // The rchar counter adds up the bytes returned by read calls, even those served from the
    // cache. -1 means it can't be had, and the test is then skipped.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

TEST(SettingsRead, AHugeFileIsReadOnlyAsFarAsTheSevenItems) {
    fakes::FakeEnv env;
    const QString path = QDir(env.appDir).filePath("Config.cfg");
    {
        // The block closes the file, so that everything is written out before the reading starts.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSaved);
        ASSERT_TRUE(f.resize(kSaved.size() + (qint64(64) << 20)));  // sparse: no disk used
    }
    const qint64 before = bytesRead();
    if (before < 0) GTEST_SKIP() << "no /proc/self/io";
    EXPECT_EQ(failureOf([] { readConfigurationFile(); }), 0);
    // The limit of 1 MiB leaves room for buffered reading and for reading the counter itself, yet
    // is far below the 64 MiB of padding.
    EXPECT_LT(bytesRead() - before, qint64(1) << 20);
    // The first and the last of the seven items, which shows that the reading got through all of
    // them.
    EXPECT_EQ(languageFile, "Deutsch.ini");
    EXPECT_EQ(autoPlay, 1);
}

}  // namespace
