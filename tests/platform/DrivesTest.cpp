/*
 * Exercises the object built by makeLinuxDrives against a made-up machine: drive letters, types,
 * volume data, folder tests and free space. A test first lays out fake sysfs entries, a mount
 * table or image files in a temporary folder, then calls make(), which sets LUMIVUE_DRIVES and
 * builds the object from the paths in system. Results that come back in raw character buffers pass
 * through roots() and volume(), which turn them into strings. The disc images are real files from
 * the fixture folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/statvfs.h>

#include <string>

#include "fakes/TestSupport.h"
#include "platform/LinuxDrives.h"

using namespace lv;
using lv::testsupport::EnvGuard;

namespace {

// LUMIVUE_FIXTURE_DIR has to expand to a string literal, as QStringLiteral takes nothing else. The
// paths below build on this one, so it must stay first.
const QString kFixtures = QStringLiteral(LUMIVUE_FIXTURE_DIR);
const QString kFilm = kFixtures + "/FILM.iso";
const QString kCdfs = kFixtures + "/CDFS.iso";
const QString kNoVideo = kFixtures + "/NOVIDEO.iso";

// Parent folders are made first because opening a file does not create them. A failed ASSERT here
// leaves only this function; the calling test is marked as failed but runs on.
void touch(const QString& path, const QByteArray& content = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// A machine of its own: optical drives listed in a private sysfs folder, a private
// mount table, and the drive table set for the drives object made here.
class Drives : public ::testing::Test {
protected:
    // Declared before env, so on teardown the environment is restored first and the folder is
    // removed after that.
    QTemporaryDir dir;
    EnvGuard env;
    DrivesSystem system;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing images show up as
        // this one message.
        ASSERT_TRUE(QFileInfo(kFilm).isFile()) << "fixture images missing in " << kFixtures.toStdString();
        system.sysClassBlock = dir.filePath("sys/class/block");
        system.devDir = dir.filePath("dev");
        system.sysBlock = dir.filePath("sys/block");
        system.mounts = dir.filePath("mounts");
        // The class folder and the mount table exist but are empty, so a test that adds nothing
        // describes a machine without optical drives or mounts.
        QDir().mkpath(system.sysClassBlock);
        touch(system.mounts);
        // Keeps a drive table from the caller's shell out of the tests.
        env.unset("LUMIVUE_DRIVES");
    }

    // The entries are bare folders without content, so the name alone has to tell an optical drive
    // from other devices.
    void opticalDrives(std::initializer_list<const char*> names) {
        for (const char* n : names) QDir().mkpath(system.sysClassBlock + "/" + n);
    }

    // A null table, the default, unsets the variable, while an empty but non-null string would set
    // it to empty. The variable must be in place before the object is built.
    std::unique_ptr<IDrives> make(const QString& table = {}) {
        if (table.isNull())
            env.unset("LUMIVUE_DRIVES");
        else
            env.set("LUMIVUE_DRIVES", table);
        return makeLinuxDrives(system);
    }

    // Built with the returned length because the list has a NUL after each root, where a plain C
    // string would end. A result that does not fit gives an empty string, which matches no
    // expected list.
    static std::string roots(IDrives& d) {
        char buf[255];
        const uint32_t n = d.GetLogicalDriveStringsA(sizeof buf, buf);
        return n < sizeof buf ? std::string(buf, n) : std::string();
    }

    struct Volume {
        int ok;
        std::string label;
        std::string fs;
    };
    // size is passed for both the label and the file system buffer and must not exceed 255, the
    // length of the arrays.
    static Volume volume(IDrives& d, const std::string& root, uint32_t size = 255) {
        char label[255], fs[255];
        // The filler makes a missing NUL visible: with size 3, a terminated label reads "FI", an
        // unterminated one would read as three characters.
        std::memset(label, 'x', sizeof label);
        std::memset(fs, 'x', sizeof fs);
        uint32_t serial = 0, maxLen = 0, flags = 0;
        Volume v{d.GetVolumeInformationA(root, label, size, &serial, &maxLen, &flags, fs, size), {}, {}};
        // After a failed call both texts stay empty, so failing cases can be compared with "".
        if (v.ok) {
            v.label.assign(label, strnlen(label, size));
            v.fs.assign(fs, strnlen(fs, size));
        }
        return v;
    }
};

using namespace std::string_literals;

}  // namespace

// The names are given out of order on purpose. Sorted as text, sr10 would come before sr2 and take
// F:; sorted by number, sr0, sr1, sr2 and sr10 take D: to G:. The names srx, sda and loop0 get no
// letter.
TEST_F(Drives, OpticalDrivesTakeLettersFromDInNumericOrder) {
    opticalDrives({"sr10", "sr2", "sr0", "sr1", "srx", "sda", "loop0"});
    auto d = make();
    // The s suffix keeps the embedded NULs in the expected text.
    EXPECT_EQ(roots(*d), "C:\\\0D:\\\0E:\\\0F:\\\0G:\\\0"s);
    EXPECT_EQ(d->DeviceOf("D:"), (system.devDir + "/sr0").toStdString());
    EXPECT_EQ(d->DeviceOf("F:\\"), (system.devDir + "/sr2").toStdString());
    EXPECT_EQ(d->DeviceOf("G:"), (system.devDir + "/sr10").toStdString());
    // A letter without a drive and the fixed drive C: both give an empty device.
    EXPECT_EQ(d->DeviceOf("H:"), "");
    EXPECT_EQ(d->DeviceOf("C:"), "");
    // An empty drive is listed, but has no volume.
    EXPECT_EQ(d->GetDriveTypeA("D:"), DRIVE_CDROM);
    EXPECT_EQ(volume(*d, "D:").ok, 0);
    EXPECT_FALSE(d->FolderExists("D:VIDEO_TS"));
}

// E= takes the letter that sr1 would have had, D: keeps sr0, and K: is added without filling the
// gap from F: to J:. Blanks around letter and path are dropped, and the closing semicolon makes no
// entry.
TEST_F(Drives, DriveTableReplacesAndAddsLetters) {
    opticalDrives({"sr0", "sr1"});
    auto d = make(" E = " + kFilm + " ; K=" + kCdfs + ";");
    EXPECT_EQ(roots(*d), "C:\\\0D:\\\0E:\\\0K:\\\0"s);
    EXPECT_EQ(d->DeviceOf("D:"), (system.devDir + "/sr0").toStdString());
    EXPECT_EQ(d->DeviceOf("e:"), kFilm.toStdString());
    EXPECT_EQ(d->DeviceOf("K:"), kCdfs.toStdString());
    EXPECT_EQ(d->GetDriveTypeA("K:\\"), DRIVE_CDROM);
    EXPECT_EQ(volume(*d, "E:").label, "FILM");

    // The table is read when the object is made.
    env.set("LUMIVUE_DRIVES", "M=" + kFilm);
    EXPECT_EQ(roots(*d), "C:\\\0D:\\\0E:\\\0K:\\\0"s);
}

// Each bad entry breaks one rule: C is reserved, DD is two letters, "=/y" has no letter, "F=" no
// path, "noequals" no equals sign, and 5 is not a letter. Only G: remains.
TEST_F(Drives, MalformedTableEntriesAreIgnoredAndReportedOnce) {
    const QString table = "C=" + kFilm + ";DD=/x;=/y;F=;noequals;5=/z;G=" + kFilm;
    // The capture spans both make() calls, so a second report from the second object would be
    // caught.
    testing::internal::CaptureStderr();
    auto d = make(table);
    auto again = make(table);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(roots(*d), "C:\\\0G:\\\0"s);
    EXPECT_EQ(roots(*again), "C:\\\0G:\\\0"s);
    EXPECT_EQ(d->GetDriveTypeA("C:"), DRIVE_FIXED) << "the table cannot take C:";
    for (const std::string entry : {"\"C=", "\"DD=/x\"", "\"=/y\"", "\"F=\"", "\"noequals\"", "\"5=/z\""}) {
        SCOPED_TRACE(entry);
        // The search from at + 1 looks for a second copy of the same entry.
        const size_t at = err.find(entry);
        ASSERT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(entry, at + 1), std::string::npos) << "reported twice: " << err;
    }
    EXPECT_EQ(err.find("G="), std::string::npos);
}

TEST_F(Drives, DriveStringsFollowTheWindowsBufferRules) {
    opticalDrives({"sr0"});
    auto d = make();
    // "C:\" NUL "D:\" NUL NUL: 9 characters with the final NUL.
    for (uint32_t length : {0u, 1u, 8u}) {
        SCOPED_TRACE(length);
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        // A short buffer gives the size needed, including the final NUL. Length 0 goes with a null
        // pointer, and 8 is short by just that NUL.
        EXPECT_EQ(d->GetLogicalDriveStringsA(length, length ? buf : nullptr), 9u);
        EXPECT_EQ(buf[0], '#') << "nothing written into a short buffer";
    }
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    // Nine is an exact fit, and a successful call returns 8, leaving out the final NUL.
    EXPECT_EQ(d->GetLogicalDriveStringsA(9, buf), 8u);
    // Ten characters are compared: eight of list, the final NUL, and one filler that shows nothing
    // was written past the given length.
    EXPECT_EQ(std::string(buf, 10), "C:\\\0D:\\\0\0#"s);
}

// The type depends on the letter, not on a readable medium: F: names a file that does not exist
// and is still a CD-ROM drive. A root is a letter, a colon and at most one slash of either kind;
// the other forms tried here have no root.
TEST_F(Drives, DriveTypes) {
    opticalDrives({"sr0"});
    auto d = make("F=" + dir.filePath("nothing-here.iso"));
    struct Case {
        const char* root;
        uint32_t type;
    };
    for (const Case& c : {Case{"C:", DRIVE_FIXED}, Case{"C:\\", DRIVE_FIXED}, Case{"c:/", DRIVE_FIXED},
                          Case{"D:", DRIVE_CDROM}, Case{"d:\\", DRIVE_CDROM}, Case{"F:", DRIVE_CDROM},
                          Case{"E:", DRIVE_NO_ROOT_DIR}, Case{"Q:\\", DRIVE_NO_ROOT_DIR},
                          Case{"", DRIVE_NO_ROOT_DIR}, Case{"D", DRIVE_NO_ROOT_DIR},
                          Case{"D:\\VIDEO_TS", DRIVE_NO_ROOT_DIR}, Case{"1:", DRIVE_NO_ROOT_DIR}}) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(d->GetDriveTypeA(c.root), c.type);
    }
}

// A table entry whose image is missing (G:) and a letter with no entry (H:) fail alike.
TEST_F(Drives, VolumeLabelAndFileSystemOfEachImage) {
    auto d = make("D=" + kFilm + ";E=" + kCdfs + ";F=" + kNoVideo + ";G=" + dir.filePath("missing.iso"));
    struct Case {
        const char* root;
        int ok;
        const char* label;
        const char* fs;
    };
    for (const Case& c : {Case{"D:", 1, "FILM", "UDF"}, Case{"E:\\", 1, "CDFS", "CDFS"},
                          Case{"F:", 1, "NOVIDEO", "UDF"}, Case{"G:", 0, "", ""}, Case{"H:", 0, "", ""}}) {
        SCOPED_TRACE(c.root);
        const Volume v = volume(*d, c.root);
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_EQ(v.label, c.label);
        EXPECT_EQ(v.fs, c.fs);
    }
    // Short buffers get as much as fits and always their NUL.
    const Volume shortened = volume(*d, "D:", 3);
    // Size 3 leaves room for two characters and the NUL, and cutting the text does not make the
    // call fail.
    EXPECT_EQ(shortened.ok, 1);
    EXPECT_EQ(shortened.label, "FI");
    EXPECT_EQ(shortened.fs, "UD");
    // The root file system always answers.
    EXPECT_EQ(volume(*d, "C:").ok, 1);
}

// One object is used throughout, so the answers must follow the file as it is at each call. The
// blank in the file name also has to survive the drive table.
TEST_F(Drives, ImageThatDisappearsIsAnEmptyDrive) {
    const QString copy = dir.filePath("film copy.iso");
    ASSERT_TRUE(QFile::copy(kFilm, copy));
    auto d = make("D=" + copy);
    EXPECT_EQ(volume(*d, "D:").label, "FILM");
    EXPECT_TRUE(d->FolderExists("D:VIDEO_TS"));
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(d->GetDriveTypeA("D:"), DRIVE_CDROM) << "the drive stays";
    EXPECT_EQ(volume(*d, "D:").ok, 0);
    EXPECT_FALSE(d->FolderExists("D:VIDEO_TS"));
    EXPECT_FALSE(d->FolderExists("D:\\"));
    uint64_t avail = 1;
    EXPECT_EQ(d->GetDiskFreeSpaceExA("D:\\", &avail, nullptr, nullptr), 0);
    // ... and a disc put back is seen at once.
    ASSERT_TRUE(QFile::copy(kCdfs, copy));
    // The new file is a different image at the same path, so a remembered "UDF" would be noticed.
    EXPECT_EQ(volume(*d, "D:").fs, "CDFS");
}

// Both slashes separate names, and a path without one after the colon starts at the root. In
// "D:\.\x\..\VIDEO_TS" the dot is dropped and ".." cancels x, which leaves VIDEO_TS. Names must
// match whole: "VIDEO" does not find VIDEO_TS.
TEST_F(Drives, FolderTestsOnUnmountedImagesIgnoreCase) {
    auto d = make("D=" + kFilm + ";E=" + kCdfs + ";F=" + kNoVideo);
    struct Case {
        const char* path;
        bool exists;
    };
    for (const Case& c : {
             Case{"D:VIDEO_TS", true}, Case{"D:\\Video_TS", true}, Case{"d:/video_ts/", true},
             Case{"D:\\.\\x\\..\\VIDEO_TS", true}, Case{"D:", true}, Case{"D:\\", true},
             Case{"D:\\VIDEO_TS\\VIDEO_TS.IFO", false},  // a file, not a folder
             Case{"D:\\VIDEO", false}, Case{"D:\\VIDEO_TS\\VIDEO_TS", false},
             Case{"E:VIDEO_TS", true}, Case{"E:\\video_ts", true}, Case{"E:/Video_TS", true},
             Case{"E:\\VIDEO_TS\\VIDEO_TS.IFO", false}, Case{"E:\\AUDIO", false},
             Case{"F:VIDEO_TS", false}, Case{"F:\\Video_TS", false}, Case{"F:\\data", true},
             Case{"G:VIDEO_TS", false},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(d->FolderExists(c.path), c.exists);
    }
}

TEST_F(Drives, FolderTestsOnTheRootFileSystemAndLinuxPaths) {
    auto d = make();
    QDir().mkpath(dir.filePath("MiXeD/Inner"));
    const QString linux = dir.filePath("MiXeD/Inner");
    // The whole path is raised to upper case, so it is found only if names at each level are
    // matched without regard to case.
    QString windows = linux.toUpper();
    windows.replace('/', '\\');
    EXPECT_TRUE(d->FolderExists(linux.toStdString()));
    EXPECT_FALSE(d->FolderExists(dir.filePath("mixed").toStdString())) << "Linux paths keep their case";
    EXPECT_TRUE(d->FolderExists(("C:" + windows).toStdString()));
    EXPECT_FALSE(d->FolderExists(("C:" + windows + "\\Nope").toStdString()));
    EXPECT_TRUE(d->FolderExists("C:\\"));
    // A rooted path without a letter is on the current drive, C:.
    EXPECT_TRUE(d->FolderExists(windows.toStdString()));
    EXPECT_FALSE(d->FolderExists("\\Video_TS_not_here"));
    EXPECT_FALSE(d->FolderExists(""));
    touch(dir.filePath("file"));
    EXPECT_FALSE(d->FolderExists(dir.filePath("file").toStdString()));
}

// The lookup runs from the image to loop7 by its backing file, and from /dev/loop7 to the folder
// by the mount table. Only-Mounted exists just in that folder, so finding it on D: shows that the
// mount point was read.
TEST_F(Drives, MountedMediumIsReadThroughItsMountPoint) {
    // The image is mounted through a loop device whose backing file is the image.
    const QString mnt = dir.filePath("mnt point");
    QDir().mkpath(mnt + "/Video_TS");
    QDir().mkpath(mnt + "/Only-Mounted");
    touch(system.sysBlock + "/loop7/loop/backing_file", (QFileInfo(kFilm).canonicalFilePath() + "\n").toUtf8());
    QString escaped = mnt;
    // Blanks separate the fields of a mount table, so one inside a path is written as octal 040.
    escaped.replace(" ", "\\040");
    touch(system.mounts, ("/dev/loop7 " + escaped + " udf ro,relatime 0 0\n").toUtf8());

    auto d = make("D=" + kFilm + ";E=" + kCdfs);
    EXPECT_TRUE(d->FolderExists("D:\\ONLY-MOUNTED"));
    EXPECT_TRUE(d->FolderExists("D:VIDEO_TS"));
    EXPECT_FALSE(d->FolderExists("E:\\Only-Mounted"));
    // The reverse lookup tidies the path first, so a trailing "/./" makes no difference. Folders
    // that are not a drive's mount point give an empty root.
    EXPECT_EQ(d->RootForMountPoint(mnt.toStdString()), "D:\\");
    EXPECT_EQ(d->RootForMountPoint((mnt + "/./").toStdString()), "D:\\");
    EXPECT_EQ(d->RootForMountPoint(dir.path().toStdString()), "");
    EXPECT_EQ(d->RootForMountPoint("/"), "");

    struct statvfs st {};
    ASSERT_EQ(::statvfs(QFile::encodeName(mnt).constData(), &st), 0);
    uint64_t avail = 0, total = 0, totalFree = 0;
    ASSERT_NE(d->GetDiskFreeSpaceExA("D:\\", &avail, &total, &totalFree), 0);
    // The mount point is an ordinary folder here, so the expected total is that of the file system
    // holding it, not the image's size.
    EXPECT_EQ(total, uint64_t(st.f_blocks) * st.f_frsize);
}

TEST_F(Drives, FreeSpace) {
    auto d = make("D=" + kFilm + ";E=" + dir.filePath("missing.iso"));
    struct statvfs st {};
    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &st), 0);
    uint64_t avail = 0, total = 0, totalFree = 0;
    ASSERT_NE(d->GetDiskFreeSpaceExA(dir.path().toStdString(), &avail, &total, &totalFree), 0);
    // statvfs counts f_blocks in units of f_frsize, so their product is the size in bytes.
    EXPECT_EQ(total, uint64_t(st.f_blocks) * st.f_frsize);
    // Space reserved for the superuser counts as free but not as available.
    EXPECT_LE(avail, totalFree);
    EXPECT_GT(total, 0u);
    EXPECT_NE(d->GetDiskFreeSpaceExA("C:\\", &avail, nullptr, nullptr), 0);

    // An unmounted disc: nothing free, its size as the total.
    avail = 7;
    ASSERT_NE(d->GetDiskFreeSpaceExA("D:\\", &avail, &total, &totalFree), 0);
    // avail was preset to 7, so the zero must have been written by the call.
    EXPECT_EQ(avail, 0u);
    EXPECT_EQ(total, uint64_t(QFileInfo(kFilm).size()));

    // In turn: a missing folder, a missing image, a letter without a drive, and a missing folder
    // on a readable disc.
    for (const std::string& failing : {dir.filePath("missing").toStdString(), "E:\\"s, "Q:\\"s,
                                      "D:\\NoSuchFolder"s}) {
        SCOPED_TRACE(failing);
        EXPECT_EQ(d->GetDiskFreeSpaceExA(failing, &avail, &total, &totalFree), 0);
    }
}
