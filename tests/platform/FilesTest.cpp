// Sequential files and file lists on real files in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <random>
#include <string>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/Failure.h"
#include "platform/Files.h"

using namespace lv;
using namespace lv::testsupport;

namespace {

// One reader case: the file's bytes, the items read ('T' text, 'N' number) and what each
// gives; a failure number ends the list at the item that fails.
struct ReadCase {
    // Also becomes the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    QByteArray content;
    const char* items;
    std::vector<std::string> expected;
    // Zero means that the whole item list is read without a failure.
    int failureNumber = 0;  // of the item after the expected ones
};

class SequentialReaderCases : public ::testing::TestWithParam<ReadCase> {};

// A failing read throws before its push_back, so got holds exactly the items before it. For "1e3"
// and "1e9" read as NN, got is {"1000"} and failed is Overflow. Only RuntimeFailure is caught;
// another exception fails the test.
TEST_P(SequentialReaderCases, ReadsItemByItem) {
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("items.txt");
    writeAll(path, c.content);
    SequentialReader in(path);
    std::vector<std::string> got;
    int failed = 0;
    try {
        for (const char* p = c.items; *p; ++p) {
            if (*p == 'T')
                got.push_back(in.inputText().toStdString());
            else
                got.push_back(std::to_string(in.inputInt16()));
        }
    } catch (const RuntimeFailure& e) {
        failed = e.number();
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(failed, c.failureNumber);
}

const ReadCase kReadCases[] = {
    {"WrittenForm", "English.ini\r\n/home/u/Desktop\r\n 1 \r\n 0 \r\n-5 \r\n", "TTNNN",
     {"English.ini", "/home/u/Desktop", "1", "0", "-5"}},
    {"NumbersWithoutOrWithMoreBlanks", "1\r\n    2      \r\n\t3\t\r\n 4 \r\n", "NNNN",
     {"1", "2", "3", "4"}},
    {"QuotedTextKeepsCommaAndBlanks", "\" a,b \"\r\nnext\r\n", "TT", {" a,b ", "next"}},
    {"CommaEndsUnquotedText", "C:\\x,y\r\n 5 \r\n", "TTN", {"C:\\x", "y", "5"}},
    {"CommaAfterNumber", " 1 , 2 \r\n", "NN", {"1", "2"}},
    {"CarriageReturnAlone", "a\rb\r 7 \r", "TTN", {"a", "b", "7"}},
    {"LineFeedAlone", "a\nb\n 7 \n", "TTN", {"a", "b", "7"}},
    {"EmptyLineIsEmptyText", "\r\nx\r\n", "TT", {"", "x"}},
    {"EmptyLineIsZero", "\r\n 3 \r\n", "NN", {"0", "3"}},
    {"LettersReadAsZero", "abc\r\n 2 \r\n", "NN", {"0", "2"}},
    {"DigitsWithLettersReadAsZero", "12abc\r\n", "N", {"0"}},
    {"OutOfRangeFails", "99999\r\n", "N", {}, failure::Overflow},
    {"LowestAndHighest", "-32768 \r\n 32767 \r\n", "NN", {"-32768", "32767"}},
    {"OneAboveHighestFails", " 32768 \r\n", "N", {}, failure::Overflow},
    {"OneBelowLowestFails", "-32769 \r\n", "N", {}, failure::Overflow},
    {"HugeNumberFails", "123456789012345678901234567890\r\n", "N", {}, failure::Overflow},
    {"FractionsRoundHalfToEven", "1.5\r\n2.5\r\n-0.4\r\n", "NNN", {"2", "2", "0"}},
    {"Exponent", "1e3\r\n1e9\r\n", "NN", {"1000"}, failure::Overflow},
    {"NumberAtEndWithoutLineEnd", " 7", "N", {"7"}},
    {"TextAtEndWithoutLineEnd", "tail", "T", {"tail"}},
    {"EndOfFileBeforeItemFails", "a\r\n", "TT", {"a"}, failure::InputPastEndOfFile},
    {"EmptyFileFails", "", "T", {}, failure::InputPastEndOfFile},
    {"BlanksOnlyAtEndFail", "a\r\n   ", "TN", {"a"}, failure::InputPastEndOfFile},
    {"BlanksAroundUnquotedTextDropped", "   ab cd  \r\n", "T", {"ab cd"}},
    {"AfterClosingQuoteSkippedToLineEnd", "\"ab\" xyz\r\nnext\r\n", "TT", {"ab", "next"}},
    {"AfterClosingQuoteSkippedToComma", "\"ab\"xy,next\r\n", "TT", {"ab", "next"}},
    {"DoubledQuoteInsideQuotes", "\"say \"\"hi\"\"\"\r\n 1 \r\n", "TN", {"say \"hi\"", "1"}},
    {"QuoteInsideUnquotedText", "ab\"c\r\n", "T", {"ab\"c"}},
    {"QuotedTextSpansLineEnd", "\"a\r\nb\"\r\n 1 \r\n", "TN", {"a\r\nb", "1"}},
    {"UnclosedQuoteRunsToEnd", "\"abc", "TT", {"abc"}, failure::InputPastEndOfFile},
    {"Utf8Text", "/home/u/Bilder \xC3\x84rger\r\n", "T", {"/home/u/Bilder \xC3\x84rger"}},
    {"EighthLineNotNeeded", "a\r\nb\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\nextra\r\n", "TTNNNNN",
     {"a", "b", "1", "1", "1", "1", "1"}},
};

// The generator names each test after its case, so a failure shows the case instead of an index.
INSTANTIATE_TEST_SUITE_P(Files, SequentialReaderCases, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SequentialReader, MissingFileAndFolderFail) {
    QTemporaryDir dir;
    EXPECT_EQ(failureOf([&] { SequentialReader r(dir.filePath("none.cfg")); }),
              failure::FileNotFound);
    EXPECT_EQ(failureOf([&] { SequentialReader r(dir.path()); }), failure::PathFileAccessError);
    // Braces are needed: with parentheses this would declare a function named r and construct no
    // reader.
    EXPECT_EQ(failureOf([&] { SequentialReader r{QString()}; }), failure::FileNotFound);
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so the reader
// has to refuse both instead of hanging.
TEST(SequentialReader, OnlyPlainFilesAreRead) {
    QTemporaryDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    EXPECT_EQ(failureOf([&] { SequentialReader r(dir.filePath("fifo")); }),
              failure::PathFileAccessError);
    EXPECT_EQ(failureOf([&] { SequentialReader r("/dev/zero"); }), failure::PathFileAccessError);
    // A link to a plain file reads that file.
    writeAll(dir.filePath("real"), "x\r\n");
    // The link is followed, so the kind of its target decides, not the link itself.
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    SequentialReader r(dir.filePath("link"));
    EXPECT_EQ(r.inputText(), "x");
}

// Reading after close() is reported as a failure of its own, not as the end of the file.
TEST(SequentialReader, ClosedReaderFailsAndReportsClosed) {
    QTemporaryDir dir;
    writeAll(dir.filePath("a"), "x\r\n");
    SequentialReader r(dir.filePath("a"));
    EXPECT_TRUE(r.isOpen());
    r.close();
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(failureOf([&] { r.inputText(); }), failure::BadFileNameOrNumber);
}

TEST(SequentialReader, BinaryGarbageEndsInAFailureOrValues) {
    QTemporaryDir dir;
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 50; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 399, so an empty file can occur too.
        const int n = static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i) bytes += static_cast<char>(rng() & 0xFF);
        writeAll(dir.filePath("bin"), bytes);
        SequentialReader r(dir.filePath("bin"));
        // Text and number reads alternate, which sends the bytes through both parsers. A result of
        // 0 means that all 100 reads succeeded before the data ran out.
        const int f = failureOf([&] {
            for (int i = 0; i < 100; ++i) {
                if (i % 2) r.inputInt16(); else r.inputText();
            }
        });
        EXPECT_TRUE(f == 0 || f == failure::InputPastEndOfFile || f == failure::Overflow) << f;
    }
}

// The old content is longer than the new, so a writer that did not cut the file would leave a tail
// behind. An empty line adds just CR LF, and the blanks in " 2 " are kept.
TEST(SequentialWriter, WritesLinesWithCrLfAndReplacesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.cfg");
    writeAll(path, "old content that is longer than the new one\r\n");
    {
        SequentialWriter w(path);
        w.printLine("one");
        w.printLine("");
        w.printLine(" 2 ");
        // Closed before the file is read back, so that the whole output has reached it.
        w.close();
    }
    EXPECT_EQ(readAll(path), QByteArray("one\r\n\r\n 2 \r\n"));
}

// The writer does not create missing folders, and reports them with the number that the reader
// uses for a folder.
TEST(SequentialWriter, FolderThatIsMissingFails) {
    QTemporaryDir dir;
    EXPECT_EQ(failureOf([&] { SequentialWriter w(dir.filePath("no/such/out.cfg")); }),
              failure::PathFileAccessError);
}

// No line end is added: "a" and then "bc" give "abc". The file is created when needed, its folder
// is not.
TEST(SingleFileCalls, AppendCreatesThenAppends) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    appendToFile(path, "a");
    appendToFile(path, "bc");
    EXPECT_EQ(readAll(path), QByteArray("abc"));
    EXPECT_EQ(failureOf([&] { appendToFile(dir.filePath("no/log.txt"), "x"); }),
              failure::PathFileAccessError);
}

// Folders do not count as files here: fileExists denies them, and deleteFile reports them as not
// found, just like a file already deleted.
TEST(SingleFileCalls, DeleteAndExists) {
    QTemporaryDir dir;
    const QString file = dir.filePath("f");
    const QString target = dir.filePath("target");
    const QString link = dir.filePath("link");
    writeAll(file, "x");
    writeAll(target, "keep");
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(dir.filePath("missing")));
    EXPECT_FALSE(fileExists(QString()));

    deleteFile(file);
    EXPECT_FALSE(fileExists(file));
    EXPECT_EQ(failureOf([&] { deleteFile(file); }), failure::FileNotFound);
    EXPECT_EQ(failureOf([&] { deleteFile(dir.path()); }), failure::FileNotFound);

    // Deleting a link removes the link, never what it points to.
    deleteFile(link);
    // isSymLink looks at the link itself, so this shows that the link is gone; the next check
    // shows that its target was kept.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("keep"));
}

// QFile::exists follows links and would deny this one. fileExists has to see the link itself, in
// step with deleteFile, which can remove it.
TEST(SingleFileCalls, DanglingLinkCountsAsAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    EXPECT_TRUE(fileExists(dir.filePath("dangling")));
    deleteFile(dir.filePath("dangling"));
    EXPECT_FALSE(fileExists(dir.filePath("dangling")));
}

// The folder mixes wanted names with near misses: another extension, a longer one, none at all, a
// hidden file, a folder and a link. The last three fit the name patterns in part or whole but must
// stay out of the lists.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"IMG_0002.jpg", "img_0001.JPG", "IMG_0003.png", "other.jpg",
                              "IMG_1.jpgx", "README", ".IMG_hidden.jpg"})
            writeAll(dir.filePath(n), "x");
        QDir(dir.path()).mkdir("IMG_dir.jpg");
        // The link points to an ordinary file, so it is left out for being a link, not for a
        // missing target.
        QFile::link(dir.filePath("other.jpg"), dir.filePath("IMG_link.jpg"));
    }
    QTemporaryDir dir;
};

// The pattern ignores case, so img_0001.JPG matches, but it must cover the whole name, which
// excludes IMG_1.jpgx. Sorting by character code would put IMG_0002.jpg first. Indexes start at 0,
// so with two names 2 is already out of range.
TEST_F(FileListTest, PlainMatchingFilesSortedWithoutRegardToCase) {
    FileList list(QStringLiteral("IMG_*.jpg"));
    list.setPath(dir.path());
    EXPECT_EQ(list.names(), QStringList({"img_0001.JPG", "IMG_0002.jpg"}));
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(1), "IMG_0002.jpg");
    EXPECT_EQ(failureOf([&] { list.List(2); }), failure::SubscriptOutOfRange);
    EXPECT_EQ(failureOf([&] { list.List(-1); }), failure::SubscriptOutOfRange);
}

// Without a pattern argument the list takes names with and without a dot, README included. The
// hidden file, the folder and the link are still left out.
TEST_F(FileListTest, StarDotStarListsNamesWithoutExtensionToo) {
    FileList list;
    list.setPath(dir.path());
    EXPECT_EQ(list.names(), QStringList({"img_0001.JPG", "IMG_0002.jpg", "IMG_0003.png",
                                         "IMG_1.jpgx", "other.jpg", "README"}));
}

// A semicolon separates patterns, a name is listed if one of them fits, and "?" stands for one
// character.
TEST_F(FileListTest, PatternListAndQuestionMark) {
    FileList list(QStringLiteral("IMG_000?.png;other.*"));
    list.setPath(dir.path());
    EXPECT_EQ(list.names(), QStringList({"IMG_0003.png", "other.jpg"}));
    // A new pattern takes effect at once, without refresh().
    list.setPattern(QStringLiteral("*.JPGX"));
    EXPECT_EQ(list.names(), QStringList({"IMG_1.jpgx"}));
}

// The names are read when the path is set and then kept, so the count stays 2 after a third
// matching file appears. After refresh() the new file sorts to index 0.
TEST_F(FileListTest, RefreshSeesNewFiles) {
    FileList list(QStringLiteral("IMG_*.jpg"));
    list.setPath(dir.path());
    writeAll(dir.filePath("IMG_0000.jpg"), "x");
    EXPECT_EQ(list.ListCount(), 2);
    list.refresh();
    EXPECT_EQ(list.List(0), "IMG_0000.jpg");
}

// A missing folder, a plain file and an empty path are refused alike, and a refused path must
// leave both the old path and its names in place.
TEST_F(FileListTest, MissingFolderFailsAndKeepsThePath) {
    FileList list(QStringLiteral("IMG_*.jpg"));
    list.setPath(dir.path());
    EXPECT_EQ(failureOf([&] { list.setPath(dir.filePath("missing")); }), failure::PathNotFound);
    EXPECT_EQ(failureOf([&] { list.setPath(dir.filePath("README")); }), failure::PathNotFound);
    EXPECT_EQ(failureOf([&] { list.setPath(QString()); }), failure::PathNotFound);
    EXPECT_EQ(list.path(), dir.path());
    EXPECT_EQ(list.ListCount(), 2);
}

}  // namespace
