// "\Config.cfg": its format byte for byte, the reader, the writers, the desktop folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "app/Config.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "fakes/FakeEnv.h"
#include "fakes/TestSupport.h"
#include "platform/Failure.h"

using namespace lv;
using namespace lv::testsupport;

namespace {

// True when this process still holds a descriptor on path.
bool heldOpen(const QString& path) {
    // The path is made canonical because the links under /proc/self/fd point at the real file.
    // canonicalFilePath gives an empty string for a file that does not exist, so this check has to
    // run before a test removes the file.
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == target) return true;
    return false;
}

// googletest builds a new fixture object for each test, so env starts anew every time. The
// settings are globals outside the fixture, which is why the read tests preset them rather than
// count on what another test left there.
class ConfigTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    QString path() const { return QDir(env.appDir).filePath("Config.cfg"); }

    // Settings before a read, so that a failing read shows which ones it changed.
    void presetSettings() {
        languageFile = "old.ini";
        snapshotFolder = "/old";
        // In the failing read cases no line holds the value 9, so a 9 that is still there
        // afterwards marks a setting the reader did not get to.
        useOverlay = disableScreenSaver = snapshotTarget = wallpaperStyle = autoPlay = 9;
    }
    std::vector<QString> settings() const {
        // The order is that of the lines in the file: two texts, then five numbers. An expected
        // list can therefore be compared with a file's content position by position.
        return {languageFile,
                snapshotFolder,
                QString::number(useOverlay),
                QString::number(disableScreenSaver),
                QString::number(snapshotTarget),
                QString::number(wallpaperStyle),
                QString::number(autoPlay)};
    }
};

TEST_F(ConfigTest, PathIsInTheApplicationFolder) { EXPECT_EQ(configPath(), path()); }

TEST_F(ConfigTest, NumberLines) {
    // The first column is kept for the sign: a blank for zero and above, a minus below. One blank
    // follows the digits, so 10 takes four bytes and -1 takes three. The first and last values are
    // chosen at both ends of int16_t.
    const std::pair<int16_t, const char*> cases[] = {
        {0, " 0 "}, {1, " 1 "}, {10, " 10 "}, {-1, "-1 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (auto [value, line] : cases) EXPECT_EQ(configNumberLine(value), QByteArray(line)) << value;
}

TEST_F(ConfigTest, TextLinesQuotedOnlyWhenTheReaderWouldNotGetThemBackWhole) {
    // A comma, a quote, a blank or tab at an end, or a line break makes the writer put quotes
    // around the text; inner blanks, backslashes and non-ASCII letters do not. Quotes inside are
    // doubled, so a lone quote becomes four: the opening one, the doubled one and the closing one.
    const std::pair<QString, QByteArray> cases[] = {
        {"English.ini", "English.ini"},
        {"/home/u/Desktop", "/home/u/Desktop"},
        {"C:\\Users\\u\\Desktop", "C:\\Users\\u\\Desktop"},
        {"", ""},
        {"with inner blanks", "with inner blanks"},
        {QString::fromUtf8("/home/u/Bilder \xC3\x84"), "/home/u/Bilder \xC3\x84"},
        {"/home/u/My, Pictures", "\"/home/u/My, Pictures\""},
        {"say \"cheese\"", "\"say \"\"cheese\"\"\""},
        {"\"", "\"\"\"\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"tab\t", "\"tab\t\""},
        {"two\nlines", "\"two\nlines\""},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(configTextLine(text), line) << text.toStdString();
}

TEST_F(ConfigTest, DefaultsFileIsFortyBytesPlusThePath) {
    const QString desktop = env.homeDir + "/Desktop";
    writeConfigurationFile({"English.ini", desktop, 1, 0, 0, 0, 0});
    // The 40 fixed bytes are 13 for the language line with its line end, 2 for the line end after
    // the folder, and 5 for each of the five number lines: 13 + 2 + 25.
    const QByteArray expected =
        "English.ini\r\n" + desktop.toUtf8() + "\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
    EXPECT_EQ(readAll(path()), expected);
    EXPECT_EQ(readAll(path()).size(), 40 + desktop.toUtf8().size());

    // An empty desktop folder gives an empty second line.
    writeConfigurationFile({"English.ini", "", 1, 0, 0, 0, 0});
    // The empty line has to stay in the file. Without it the first number would be taken as the
    // folder and every later value would move up by one setting.
    EXPECT_EQ(readAll(path()), QByteArray("English.ini\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"));
}

TEST_F(ConfigTest, WriterReplacesTheWholeFile) {
    // The old content is far longer than the new one, so a writer that did not truncate the file
    // would leave a tail of x behind and fail the comparison.
    writeAll(path(), QByteArray(1000, 'x'));
    writeConfigurationFile({"Deutsch.ini", "/d", 0, 1, 2, 2, 1});
    EXPECT_EQ(readAll(path()), QByteArray("Deutsch.ini\r\n/d\r\n 0 \r\n 1 \r\n 2 \r\n 2 \r\n 1 \r\n"));
}

TEST_F(ConfigTest, WriterFailsWhenTheFileCannotBeCreated) {
    // The configuration path is worked out from the application path at the time of the call, so
    // changing it here is enough to aim the writer at a folder that does not exist.
    env.process.appPath = env.appDir + "/missing-folder";
    EXPECT_EQ(failureOf([] { writeConfigurationFile({"English.ini", "", 1, 0, 0, 0, 0}); }),
              failure::PathFileAccessError);
}

// Texts that the old format lost or split come back whole, and the settings after them
// keep their own lines.
TEST_F(ConfigTest, TextsWithCommasQuotesAndBlanksRoundTrip) {
    // Each text has something that would end or change an unquoted field. A bare comma would be
    // read as two empty fields, and the CR LF inside the last text has to survive as data and not
    // end the line.
    const QString texts[] = {"/home/u/My, Pictures", "say \"cheese\", ok", " lead", "trail ",
                             "\"quoted\"", ",", "\"", "two\r\nlines"};
    for (const QString& text : texts) {
        // The same text goes into both text lines, so the first one is also tested with another
        // text after it. A wrong split in either would shift the five numbers and show up in the
        // comparison below.
        writeConfigurationFile({text, text, 1, 0, 2, 1, 1});
        presetSettings();
        readConfigurationFile();
        EXPECT_EQ(settings(), (std::vector<QString>{text, text, "1", "0", "2", "1", "1"}))
            << text.toStdString();
    }
}

struct ReadCase {
    const char* name;
    QByteArray content;
    std::vector<QString> expected;  // the seven settings after the read
    // Zero stands for a read that raised no failure. Rows in the table that leave this member out
    // therefore expect success.
    int failureNumber = 0;
};

class ConfigReadCases : public ConfigTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConfigReadCases, ReadsTheSevenSettings) {
    const ReadCase& c = GetParam();
    writeAll(path(), c.content);
    presetSettings();
    // The failure is caught here so that the settings can be compared after a failed read too. The
    // reader stores values as it goes: lines before the failing one have changed their settings,
    // later settings keep the preset.
    EXPECT_EQ(failureOf([] { readConfigurationFile(); }), c.failureNumber);
    EXPECT_EQ(settings(), c.expected);
    // The file must be closed on the failing paths as well as on success.
    EXPECT_FALSE(heldOpen(path()));
}

// In the unquoted comma row, "/home/a,b" is two fields: the folder becomes "/home/a", "b" is read
// as 0 for useOverlay, and 1, 0, 2, 1 fill the other four, leaving the last 1 unread. 99999 fails
// in the fourth line because it does not fit 16 bits, yet does no harm after the seventh value. A
// last line without a line end still counts, so TruncatedMidLine stores its sixth value before it
// fails.
const ReadCase kReadCases[] = {
    {"WrittenForm", "English.ini\r\n/home/u/Desktop\r\n 1 \r\n 0 \r\n 2 \r\n 1 \r\n 1 \r\n",
     {"English.ini", "/home/u/Desktop", "1", "0", "2", "1", "1"}},
    {"NumbersWithoutOrWithMoreBlanks", "a.ini\r\n/d\r\n1\r\n   0   \r\n2\r\n  1\r\n1  \r\n",
     {"a.ini", "/d", "1", "0", "2", "1", "1"}},
    {"QuotedTextLine", "\"a.ini\"\r\n\"/my, folder\"\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n",
     {"a.ini", "/my, folder", "1", "0", "0", "0", "0"}},
    {"EighthLineNotRead", "a.ini\r\n/d\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\nmore\r\n 99999 \r\n",
     {"a.ini", "/d", "1", "0", "0", "0", "1"}},
    {"CarriageReturnOnly", "a.ini\r/d\r 1 \r 0 \r 2 \r 1 \r 1 \r",
     {"a.ini", "/d", "1", "0", "2", "1", "1"}},
    {"LineFeedOnly", "a.ini\n/d\n 1 \n 0 \n 2 \n 1 \n 1 \n", {"a.ini", "/d", "1", "0", "2", "1", "1"}},
    {"NoLineEndAtTheEnd", "a.ini\r\n/d\r\n 1 \r\n 0 \r\n 2 \r\n 1 \r\n 1",
     {"a.ini", "/d", "1", "0", "2", "1", "1"}},
    {"EmptySecondLine", "English.ini\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n",
     {"English.ini", "", "1", "0", "0", "0", "0"}},
    {"EmptyFirstLine", "\r\n/d\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n",
     {"", "/d", "1", "0", "0", "0", "0"}},
    {"LettersReadAsZero", "a.ini\r\n/d\r\nyes\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n",
     {"a.ini", "/d", "0", "1", "1", "1", "1"}},
    {"OutOfRangeValuesTakenUnchanged", "a.ini\r\n/d\r\n 7 \r\n-1 \r\n 3 \r\n 9 \r\n 32767 \r\n",
     {"a.ini", "/d", "7", "-1", "3", "9", "32767"}},
    // A file of the old writer with a comma in the folder: read as it always was.
    {"UnquotedCommaSplitsTheLine", "English.ini\r\n/home/a,b\r\n 1 \r\n 0 \r\n 2 \r\n 1 \r\n 1 \r\n",
     {"English.ini", "/home/a", "0", "1", "0", "2", "1"}},
    {"SixLinesFail", "a.ini\r\n/d\r\n 1 \r\n 0 \r\n 2 \r\n 1 \r\n",
     {"a.ini", "/d", "1", "0", "2", "1", "9"}, failure::InputPastEndOfFile},
    {"ThreeLinesFail", "a.ini\r\n/d\r\n 1 \r\n", {"a.ini", "/d", "1", "9", "9", "9", "9"},
     failure::InputPastEndOfFile},
    {"EmptyFileFails", "", {"old.ini", "/old", "9", "9", "9", "9", "9"},
     failure::InputPastEndOfFile},
    {"NumberOutOfRangeFails", "a.ini\r\n/d\r\n 1 \r\n 99999 \r\n 2 \r\n 1 \r\n 1 \r\n",
     {"a.ini", "/d", "1", "9", "9", "9", "9"}, failure::Overflow},
    {"TruncatedMidLine", "a.ini\r\n/d\r\n 1 \r\n 0 \r\n 2 \r\n 1", {"a.ini", "/d", "1", "0", "2", "1", "9"},
     failure::InputPastEndOfFile},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Config, ConfigReadCases, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, MissingFileFails) {
    presetSettings();
    EXPECT_EQ(failureOf([] { readConfigurationFile(); }), failure::FileNotFound);
    EXPECT_EQ(languageFile, "old.ini");
}

TEST_F(ConfigTest, BinaryFilesEndInAFailureOrValuesNeverACrash) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    // Lengths run from 0 to 299 bytes, which includes the empty file.
    std::mt19937 rng(7);
    for (int round = 0; round < 100; ++round) {
        QByteArray bytes;
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) bytes += static_cast<char>(rng() & 0xFF);
        writeAll(path(), bytes);
        const int f = failureOf([] { readConfigurationFile(); });
        // Random bytes may happen to form seven fields, so success is allowed too. Otherwise the
        // reader may run out of input or meet a number too large for its setting; a different
        // failure number breaks the test.
        EXPECT_TRUE(f == 0 || f == failure::InputPastEndOfFile || f == failure::Overflow) << f;
        EXPECT_FALSE(heldOpen(path()));
    }
}

TEST_F(ConfigTest, LoadConfigurationsReadsIntoTheSettingsAndPassesFailuresOn) {
    MainForm form;
    writeAll(path(), "Deutsch.ini\r\n/bilder\r\n 0 \r\n 1 \r\n 2 \r\n 2 \r\n 1 \r\n");
    EXPECT_TRUE(form.LoadConfigurations());
    EXPECT_EQ(languageFile, "Deutsch.ini");
    EXPECT_EQ(snapshotFolder, "/bilder");
    EXPECT_EQ(useOverlay, 0);
    EXPECT_EQ(disableScreenSaver, 1);
    EXPECT_EQ(snapshotTarget, 2);
    EXPECT_EQ(wallpaperStyle, 2);
    EXPECT_EQ(autoPlay, 1);

    writeAll(path(), "a.ini\r\n/b\r\n 1 \r\n");
    // Only three of the seven lines are there. LoadConfigurations lets the reader's failure
    // through to its caller instead of returning false, so callers have to be ready for it.
    EXPECT_EQ(failureOf([&] { form.LoadConfigurations(); }), failure::InputPastEndOfFile);
    EXPECT_FALSE(heldOpen(path()));
    QFile::remove(path());
    EXPECT_EQ(failureOf([&] { form.LoadConfigurations(); }), failure::FileNotFound);
}

// --- the desktop folder --------------------------------------------------------------

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

TEST_F(ConfigTest, DesktopFolderFromTheShellFolders) {
    MainForm form;
    ASSERT_TRUE(env.registry);
    EXPECT_EQ(form.GetDesktopFolder(), env.homeDir + "/Desktop");

    // The slash and 253 letters make 254 bytes, and the closing NUL makes 255, exactly the size
    // the read offers to the registry.
    const QString fits = "/" + QString(253, 'd');  // 254 bytes: fits with its NUL
    env.setShellFolders(fits, env.homeDir);
    EXPECT_EQ(form.GetDesktopFolder(), fits);

    // One letter more needs 256 bytes with the NUL. The result is then an empty string, not a path
    // cut short.
    const QString tooLong = "/" + QString(254, 'd');  // 255 bytes: its NUL does not fit
    env.setShellFolders(tooLong, env.homeDir);
    EXPECT_EQ(form.GetDesktopFolder(), "");

    env.setShellFolders(QString::fromUtf8("/home/u/Schreibtisch \xC3\xA4"), env.homeDir);
    EXPECT_EQ(form.GetDesktopFolder(), QString::fromUtf8("/home/u/Schreibtisch \xC3\xA4"));
}

// Records the calls and answers as told: only what the desktop-folder read uses.
class ScriptedRegistry : public IRegistry {
public:
    long openResult = ERROR_SUCCESS;
    long queryResult = ERROR_SUCCESS;
    std::string value;
    std::vector<std::string> calls;

    // Calls that the desktop folder read does not need are refused, so code that began to use one
    // would get an error rather than a made-up success.
    long RegOpenKeyA(HKEY, const std::string&, HKEY*) override { return ERROR_ACCESS_DENIED; }
    long RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t, uint32_t sam,
                       HKEY* result) override {
        calls.push_back("open " + std::to_string(root == HKEY_CURRENT_USER) + " " + subKey + " " +
                        std::to_string(sam == KEY_READ));
        // 77 is an arbitrary handle. The expected call lists look for the same number in the query
        // and the close, which shows that the opened key is the one used and released.
        if (openResult == ERROR_SUCCESS) *result = 77;
        return openResult;
    }
    long RegCreateKeyA(HKEY, const std::string&, HKEY*) override { return ERROR_ACCESS_DENIED; }
    long RegQueryValueExA(HKEY key, const std::string& name, uint32_t* type, uint8_t* data,
                          uint32_t* size) override {
        // The size is logged before it is overwritten below, so the log shows how much room the
        // caller offered.
        calls.push_back("query " + std::to_string(key) + " " + name + " " + std::to_string(*size));
        if (queryResult != ERROR_SUCCESS) return queryResult;
        if (type) *type = REG_SZ;
        // The NUL is copied and counted as well. The room offered is not compared with the length,
        // so a test must keep value short enough for the caller's buffer.
        std::memcpy(data, value.c_str(), value.size() + 1);
        *size = static_cast<uint32_t>(value.size() + 1);
        return ERROR_SUCCESS;
    }
    long RegSetValueExA(HKEY, const std::string&, uint32_t, uint32_t, const uint8_t*, uint32_t) override {
        return ERROR_ACCESS_DENIED;
    }
    long RegDeleteKeyA(HKEY, const std::string&) override { return ERROR_ACCESS_DENIED; }
    long RegDeleteValueA(HKEY, const std::string&) override { return ERROR_ACCESS_DENIED; }
    long RegCloseKey(HKEY key) override {
        calls.push_back("close " + std::to_string(key));
        return ERROR_SUCCESS;
    }
};

TEST_F(ConfigTest, DesktopFolderCallsAndFailures) {
    MainForm form;
    ScriptedRegistry reg;
    // reg is a local object, so the pointer has to be set back before the test ends. The checks in
    // between are EXPECT, not ASSERT, so that a failed one does not return early and skip that.
    sys().registry = &reg;
    const std::string open = std::string("open 1 ") + kShellFolders + " 1";

    reg.value = "/home/u/Desktop";
    EXPECT_EQ(form.GetDesktopFolder(), "/home/u/Desktop");
    EXPECT_EQ(reg.calls, (std::vector<std::string>{open, "query 77 Desktop 255", "close 77"}));

    reg.calls.clear();
    // A value too long for the buffer gives an empty folder, and the key is still closed after the
    // failed query.
    reg.queryResult = ERROR_MORE_DATA;
    EXPECT_EQ(form.GetDesktopFolder(), "");
    EXPECT_EQ(reg.calls, (std::vector<std::string>{open, "query 77 Desktop 255", "close 77"}));

    reg.calls.clear();
    reg.queryResult = ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(form.GetDesktopFolder(), "");

    // A key that cannot be opened is not closed.
    reg.calls.clear();
    reg.openResult = ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(form.GetDesktopFolder(), "");
    EXPECT_EQ(reg.calls, (std::vector<std::string>{open}));
    sys().registry = env.registry.get();
}

}  // namespace
