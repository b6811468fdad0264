// Browse: the record handed to the shell, the flags, the root item list and the result.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "TestSupport.h"
#include "folderbrowse/FolderBrowse.h"
#include "folderbrowse/modBrowse.h"

using namespace lv;

namespace {

// What the picker was handed in its latest call. Several fields start at values the tests don't
// expect, such as -1 where 0 should arrive or false for callbackNull, so a field that was never
// recorded can't pass for a correct one.
struct Seen {
    int calls = 0;
    HWND owner = -1;
    QString root;        // path of the root list, "" when null
    bool rootNull = true;
    QString title;
    uint32_t flags = 0;
    bool callbackNull = false;
    LPARAM lParam = -1;
    int32_t image = -1;
    QByteArray displayBuffer;
};

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Answers the shell's picker with the given path ("" = cancel), recording the record.
    void answerWith(const QString& path) {
        // Runs in place of the shell's picker and captures the fixture, so it writes straight into
        // seen. A later answerWith replaces it.
        shellTestHooks().browseReplacement = [this, path](BROWSEINFOA& info) -> LPITEMIDLIST {
            ++seen.calls;
            seen.owner = info.hwndOwner;
            seen.rootNull = info.pidlRoot == nullptr;
            seen.root = info.pidlRoot ? info.pidlRoot->path : QString();
            seen.title = QString::fromLocal8Bit(info.lpszTitle);
            seen.flags = info.ulFlags;
            seen.callbackNull = info.lpfn == nullptr;
            seen.lParam = info.lParam;
            seen.image = info.iImage;
            // Copied by length, not up to a terminator, so that the padding and the final zero can
            // be checked. It has to happen before the chosen name is written over the buffer.
            seen.displayBuffer = QByteArray(info.pszDisplayName, MAX_PATH + 1);
            if (path.isEmpty()) return nullptr;
            std::strcpy(info.pszDisplayName, "chosen");
            info.iImage = 3;
            // The list passes to the code under test, which has to free it. The tests check this
            // through shellItemCounts.
            return makeItemListForPath(path);
        };
    }

    test::ShellScope scope;
    QWidget holder;
    QTemporaryDir dir;
    Seen seen;
};

}  // namespace

TEST_F(BrowseTest, WithTheDefaultsTheRecordCarriesNoRootTheTitleAndFlags0x22) {
    // Installed before the control is made, as the owner check below needs a nonzero window handle
    // to mean anything.
    test::HandleWindowing windowing;
    Services s;
    s.windowing = &windowing;
    installServices(s);
    FolderBrowse c(&holder);
    answerWith(dir.path());
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), dir.path());
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.owner, c.hWnd());
    EXPECT_NE(seen.owner, 0);
    EXPECT_TRUE(seen.rootNull);
    EXPECT_EQ(seen.title, "Folder Browser");
    // 0x22 is BIF_VALIDATE (0x20) plus BIF_DONTGOBELOWDOMAIN (0x02), the two options that are on
    // by default.
    EXPECT_EQ(seen.flags, 0x22u);
    EXPECT_TRUE(seen.callbackNull);
    EXPECT_EQ(seen.lParam, 0);
    EXPECT_EQ(seen.image, 0);
    // The shell gets MAX_PATH spaces and a closing zero, the padded text a fixed-length buffer
    // starts with.
    EXPECT_EQ(seen.displayBuffer, QByteArray(MAX_PATH, ' ') + QByteArray(1, '\0'));
    EXPECT_EQ(shellItemCounts().live(), 0);
    EXPECT_TRUE(c.changedProperties().isEmpty());  // FullName changes silently
}

TEST_F(BrowseTest, FlagsFollowThePickerOptions) {
    struct Case {
        const char* what;
        std::function<void(FolderBrowse&)> set;
        uint32_t flags;
    };
    // Each option adds its own bit to the default 0x22. The new UI adds 0x40 and the edit box
    // 0x10, so both together give 0x72; computers and printers add 0x3000 and give 0x3022.
    const std::vector<Case> cases = {
        {"defaults", [](FolderBrowse&) {}, 0x22},
        {"new UI", [](FolderBrowse& c) { c.setUseNewUI(true); }, 0x62},
        {"new UI and edit box", [](FolderBrowse& c) { c.setUseNewUI(true); c.setAllowEditBox(true); }, 0x72},
        {"only file-system folders", [](FolderBrowse& c) { c.setOnlyFileSystemDirectories(true); }, 0x23},
        {"computers and printers together",
         [](FolderBrowse& c) { c.setBrowseForComputer(true); c.setBrowseForPrinter(true); }, 0x3022},
        {"validate without an edit box", [](FolderBrowse& c) { c.setDontGoBelowDomain(false); }, 0x20},
        {"all eight",
         [](FolderBrowse& c) {
             // Six setters are enough for all eight options, because DontGoBelowDomain and
             // ValidateSelection are already on.
             c.setAllowEditBox(true); c.setUseNewUI(true); c.setOnlyFileSystemDirectories(true);
             c.setBrowseForComputer(true); c.setBrowseForPrinter(true); c.setIncludeFiles(true);
         },
         BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN |
             BIF_VALIDATE | BIF_BROWSEFORCOMPUTER | BIF_BROWSEFORPRINTER | BIF_BROWSEINCLUDEFILES},
        {"all false",
         [](FolderBrowse& c) { c.setDontGoBelowDomain(false); c.setValidateSelection(false); }, 0},
        {"Enabled plays no part", [](FolderBrowse& c) { c.setEnabled(false); }, 0x22},
    };
    // A cancel will do here, since the flags are recorded before the answer is given. It is also
    // why Browse returns false in each case.
    answerWith("");
    for (const Case& k : cases) {
        // A new control for each case, so options set by one case don't carry over to the next.
        FolderBrowse c(&holder);
        k.set(c);
        seen = Seen{};
        EXPECT_FALSE(c.Browse());
        EXPECT_EQ(seen.calls, 1) << k.what;
        EXPECT_EQ(seen.flags, k.flags) << k.what;
    }
    // Pins the sum of the constants to a number. The "all eight" case uses the same names, so it
    // could not notice a constant with a wrong value.
    EXPECT_EQ(0x7073u, BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN |
                           BIF_VALIDATE | BIF_BROWSEFORCOMPUTER | BIF_BROWSEFORPRINTER | BIF_BROWSEINCLUDEFILES);
}

TEST_F(BrowseTest, ACancelEmptiesFullNameEvenAfterAChoice) {
    FolderBrowse c(&holder);
    answerWith(dir.path());
    ASSERT_TRUE(c.Browse());
    ASSERT_EQ(c.FullName(), dir.path());
    answerWith("");
    // The earlier choice must not remain: after a cancel FullName is empty, so a caller can't take
    // the old folder for a new answer.
    EXPECT_FALSE(c.Browse());
    EXPECT_EQ(c.FullName(), "");
    EXPECT_EQ(shellItemCounts().live(), 0);
    EXPECT_EQ(shellItemCounts().foreignFrees, 0);
}

TEST_F(BrowseTest, StartDirectoryBecomesTheRootAndItsListIsFreedEitherWay) {
    FolderBrowse c(&holder);
    c.setStartDirectory(dir.path());
    // The first round picks a folder and the second cancels. The root list has to be freed in
    // both.
    for (const QString& answer : {dir.filePath("x"), QString()}) {
        resetShellItemCounts();
        seen = Seen{};
        answerWith(answer);
        EXPECT_EQ(c.Browse(), !answer.isEmpty());
        EXPECT_FALSE(seen.rootNull);
        EXPECT_EQ(seen.root, QDir::cleanPath(dir.path()));
        const ShellItemCounts counts = shellItemCounts();
        // A cancel makes one list, for the root. A choice makes two, for the root and for the
        // pick.
        EXPECT_EQ(counts.made, answer.isEmpty() ? 1 : 2);
        EXPECT_EQ(counts.freed, counts.made);
        EXPECT_EQ(counts.foreignFrees, 0);
        EXPECT_EQ(counts.wideRequests, 1);  // this platform reports NT: UTF-16 text
        EXPECT_EQ(counts.ansiRequests, 0);
    }
}

TEST_F(BrowseTest, AStartDirectoryThatNamesNothingLeavesNoRoot) {
    FolderBrowse c(&holder);
    answerWith("");
    // A missing folder, a relative path, and a text with a zero character in the middle. Were the
    // last one cut at the zero, the existing folder before it would wrongly become the root.
    for (const QString& start : {dir.filePath("missing"), QString("relative/dir"),
                                 dir.path() + QChar(u'\0') + "/x"}) {
        seen = Seen{};
        c.setStartDirectory(start);
        c.Browse();
        EXPECT_TRUE(seen.rootNull) << start.toStdString();
    }
    EXPECT_EQ(shellItemCounts().live(), 0);
}

TEST_F(BrowseTest, OffTheNtPlatformTheStartDirectoryGoesAsAnsiText) {
    FolderBrowse c(&holder);
    // The name holds a letter outside ASCII, so a faulty conversion to ANSI text or back would
    // change the root path.
    const QString start = dir.filePath("Bilder ü");
    ASSERT_TRUE(QDir().mkpath(start));
    c.setStartDirectory(start);
    answerWith("");
    struct Case {
        const char* what;
        std::function<int(OSVERSIONINFOA&)> version;
        bool wide;
    };
    // A version call that fails counts as not being NT, so the text then goes as ANSI.
    const std::vector<Case> cases = {
        {"NT", [](OSVERSIONINFOA& v) { v.dwPlatformId = VER_PLATFORM_WIN32_NT; return 1; }, true},
        {"Windows 9x", [](OSVERSIONINFOA& v) { v.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS; return 1; }, false},
        {"call fails", [](OSVERSIONINFOA&) { return 0; }, false},
    };
    for (const Case& k : cases) {
        // The platform changes between calls within one process, so these expectations hold only
        // while the version is asked for each time and not remembered.
        shellTestHooks().versionReplacement = k.version;
        resetShellItemCounts();
        seen = Seen{};
        c.Browse();
        EXPECT_EQ(shellItemCounts().wideRequests, k.wide ? 1 : 0) << k.what;
        EXPECT_EQ(shellItemCounts().ansiRequests, k.wide ? 0 : 1) << k.what;
        EXPECT_EQ(seen.root, QDir::cleanPath(start)) << k.what;
        EXPECT_EQ(modBrowse::IsWinNT(), k.wide) << k.what;
    }
    shellTestHooks().versionReplacement = nullptr;
    OSVERSIONINFOA v;
    // The Win32 contract has the caller fill in the structure's size before the call.
    v.dwOSVersionInfoSize = OSVERSIONINFOA_SIZE;
    EXPECT_NE(GetVersionExA(&v), 0);
    EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

TEST_F(BrowseTest, BrowseForFolderReturnsThePathAndTheDisplayNameAndFreesThePick) {
    answerWith(dir.path());
    modBrowse::BROWSEINFO info;
    info.lpszTitle = "T";
    info.pszDisplayName = QString(MAX_PATH, QLatin1Char(' '));
    EXPECT_EQ(modBrowse::BrowseForFolder(info), dir.path());
    // The buffer comes back at full length with the shell's zero inside it, so the test looks at
    // the start of the text instead of comparing all of it.
    EXPECT_TRUE(info.pszDisplayName.startsWith(QStringLiteral("chosen") + QChar(u'\0')));
    EXPECT_EQ(info.iImage, 3);
    EXPECT_EQ(shellItemCounts().live(), 0);
    // A short display-name text still gets a buffer the shell can fill.
    modBrowse::BROWSEINFO small;
    EXPECT_EQ(modBrowse::BrowseForFolder(small), dir.path());
    EXPECT_TRUE(small.pszDisplayName.startsWith("chosen"));
}

TEST_F(BrowseTest, APathTooLongForTheBufferGivesNoResultRatherThanACutOne) {
    // The slash and 300 letters make 301 characters, more than the MAX_PATH of 260 leaves room
    // for. Browse then reports false although a folder was picked, and the pick's list is still
    // freed.
    const QString longPath = "/" + QString(300, QLatin1Char('d'));
    answerWith(longPath);
    FolderBrowse c(&holder);
    EXPECT_FALSE(c.Browse());
    EXPECT_EQ(c.FullName(), "");
    EXPECT_EQ(shellItemCounts().live(), 0);
}

TEST_F(BrowseTest, ItemListsAreFreedOnceAndStrangePointersAreLeftAlone) {
    LPITEMIDLIST list = SHSimpleIDListFromPath(u"/");
    ASSERT_NE(list, nullptr);
    char path[MAX_PATH];
    EXPECT_EQ(SHGetPathFromIDListA(list, path), 1);
    EXPECT_STREQ(path, "/");
    CoTaskMemFree(list);
    // Freeing null is allowed and counts neither as a freed list nor as a foreign pointer, which
    // is why both counts below are 1.
    CoTaskMemFree(nullptr);
    EXPECT_EQ(SHGetPathFromIDListA(nullptr, path), 0);
    int notAList = 0;
    // A pointer that is not an item list is only counted. Really freeing it would corrupt memory,
    // as it points to a local variable.
    CoTaskMemFree(&notAList);
    EXPECT_EQ(shellItemCounts().freed, 1);
    EXPECT_EQ(shellItemCounts().foreignFrees, 1);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
}
