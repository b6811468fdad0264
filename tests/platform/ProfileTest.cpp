// The profile-string reader on real files. The table records each rule of the reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <sys/stat.h>
#include <random>
#include <string>

#include "platform/Profile.h"

using namespace lv;

// A byte string that may hold NUL bytes.
#define BYTES(s) QByteArray(s, sizeof(s) - 1)

namespace {

// Small language files are written byte for byte into a temporary folder and read back through
// GetPrivateProfileStringA. Most rules stand as rows in a table that run through one parameterized
// test, each with its own file. The tests after it cover what a row cannot express: missing or
// special files, the exact bytes left in a short buffer, very long lines and random content.
std::string writeFile(const QTemporaryDir& dir, const QByteArray& bytes,
                      const char* name = "lang.ini") {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return QFile::encodeName(path).toStdString();
}

// Looks up one key with a roomy buffer and checks on each call that the returned count equals the
// length of the text, without the closing NUL.
std::string lookup(const std::string& file, const std::string& key, const std::string& def,
                   const std::string& section = "Language Pack") {
    char buf[200];
    // The buffer starts without any zero byte, so the NUL that ends the text must have come from
    // the reader.
    std::memset(buf, 0x7f, sizeof buf);
    const uint32_t n = GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file);
    EXPECT_EQ(n, std::strlen(buf));
    return std::string(buf);
}

// One row of the table. The rule text also becomes the test's name, so it must be unique and may
// hold only letters, digits and underscores.
struct Rule {
    const char* rule;
    QByteArray file;
    const char* key;
    const char* expected;  // the default is "DEF"
};

class ProfileRules : public ::testing::TestWithParam<Rule> {};

TEST_P(ProfileRules, Lookup) {
    const Rule& r = GetParam();
    QTemporaryDir dir;
    const std::string file = writeFile(dir, r.file);
    EXPECT_EQ(lookup(file, r.key, "DEF"), r.expected) << r.rule;
}

// Blanks are trimmed before one pair of matching quotes is removed, so blanks inside quotes
// survive and doubled quotes lose only the outer pair. The default appears only when the key is
// not found, never for an empty value. The search ends with the first section of the right name,
// even if a later one of that name has the key. In the UTF-16 row the literal is split, and a NUL
// is written \000, because a digit after \0 would be read as part of the same escape.
const Rule kRules[] = {
    {"PlainValue", "[Language Pack]\r\n03=&OK\r\n", "03", "&OK"},
    {"SectionWithoutRegardToCase", "[language PACK]\r\n03=x\r\n", "03", "x"},
    {"KeyWithoutRegardToCase", "[Language Pack]\r\nAbC=x\r\n", "aBc", "x"},
    {"BlanksAroundKeyAndValueDropped", "[Language Pack]\r\n  03 \t=   a b  \t\r\n", "03", "a b"},
    {"BlanksInsideBracketsDropped", "[  Language Pack ]\r\n03=x\r\n", "03", "x"},
    {"LeadingBlanksOfHeaderDropped", "   [Language Pack]\r\n03=x\r\n", "03", "x"},
    {"TextAfterHeaderIgnored", "[Language Pack] ; texts\r\n03=x\r\n", "03", "x"},
    {"DoubleQuotesDropped", "[Language Pack]\r\n03=\"  a  \"\r\n", "03", "  a  "},
    {"SingleQuotesDropped", "[Language Pack]\r\n03='a'\r\n", "03", "a"},
    {"OnlyOnePairDropped", "[Language Pack]\r\n03=\"\"a\"\"\r\n", "03", "\"a\""},
    {"MismatchedQuotesKept", "[Language Pack]\r\n03=\"a'\r\n", "03", "\"a'"},
    {"LoneQuoteKept", "[Language Pack]\r\n03=\"\r\n", "03", "\""},
    {"EmptyQuotesGiveEmpty", "[Language Pack]\r\n03=\"\"\r\n", "03", ""},
    {"EmptyValueIsNotTheDefault", "[Language Pack]\r\n03=\r\n", "03", ""},
    {"EqualsInValueKept", "[Language Pack]\r\n03=a=b\r\n", "03", "a=b"},
    {"InlineSemicolonIsPartOfValue", "[Language Pack]\r\n03=a ; b\r\n", "03", "a ; b"},
    {"MissingKeyGivesDefault", "[Language Pack]\r\n04=x\r\n", "03", "DEF"},
    {"MissingSectionGivesDefault", "[Other]\r\n03=x\r\n", "03", "DEF"},
    {"KeyInOtherSectionNotFound", "[Language Pack]\r\n04=a\r\n[Other]\r\n03=x\r\n", "03", "DEF"},
    {"NoSectionAtAll", "03=x\r\n04=y\r\n", "03", "DEF"},
    {"KeysBeforeFirstSectionBelongToNone", "03=x\r\n[Language Pack]\r\n04=y\r\n", "03", "DEF"},
    {"DuplicateKeyFirstWins", "[Language Pack]\r\n03=first\r\n03=second\r\n", "03", "first"},
    {"DuplicateSectionOnlyFirstCounts",
     "[Language Pack]\r\n04=a\r\n[Language Pack]\r\n03=x\r\n", "03", "DEF"},
    {"LineWithoutEqualsIsNoKey", "[Language Pack]\r\n03\r\n03=x\r\n", "03", "x"},
    {"CommentLineIsNoKey", "[Language Pack]\r\n;03=old\r\n03=x\r\n", "03", "x"},
    {"CommentedKeyNotFound", "[Language Pack]\r\n; 03=old\r\n", "03", "DEF"},
    {"HeaderWithoutBracketIsALine", "[Language Pack]\r\n[oops\r\n03=x\r\n", "03", "x"},
    {"TwoDigitAndThreeDigitKeysDiffer", "[Language Pack]\r\n10=&File\r\n010=Error\r\n", "010",
     "Error"},
    {"LineFeedLines", "[Language Pack]\n03=a\n04=b\n", "04", "b"},
    {"CarriageReturnLines", "[Language Pack]\r03=a\r04=b\r", "04", "b"},
    {"LastLineWithoutLineEnd", "[Language Pack]\r\n03=end", "03", "end"},
    {"NulByteEndsTheValue", BYTES("[Language Pack]\r\n03=ab\0cd\r\n04=y\r\n"), "03", "ab"},
    {"NulByteDoesNotHideLaterLines", BYTES("[Language Pack]\r\n03=ab\0cd\r\n04=y\r\n"),
     "04", "y"},
    {"Utf8ByteOrderMarkDropped", "\xEF\xBB\xBF[Language Pack]\r\n03=x\r\n", "03", "x"},
    {"Utf16LittleEndianFile",
     BYTES("\xFF\xFE[\0L\0a\0n\0g\0u\0a\0g\0e\0 \0P\0a\0c\0k\0]\0\n\0" "0\0003\0=\0\xE9\0"),
     "03", "\xC3\xA9"},
    {"NonAsciiKeyWithoutRegardToCase", "[Language Pack]\r\n\xC3\x84x=y\r\n", "\xC3\xA4X", "y"},
    {"EmptyFileGivesDefault", "", "03", "DEF"},
};

// Each row shows up under its rule's name, so a failure says which rule broke and can be run
// alone.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(Profile, MissingFileFolderOrNameGiveTheDefault) {
    QTemporaryDir dir;
    EXPECT_EQ(lookup(QFile::encodeName(dir.filePath("none.ini")).toStdString(), "03", "DEF"), "DEF");
    // A folder can exist and still not be readable as a file; it counts as missing.
    EXPECT_EQ(lookup(QFile::encodeName(dir.path()).toStdString(), "03", "DEF"), "DEF");
    EXPECT_EQ(lookup("", "03", "DEF"), "DEF");
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody does
// here. A reader that waited would hang the test rather than fail it.
TEST(Profile, FifoIsNotWaitedOn) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(lookup(fifo.toStdString(), "03", "DEF"), "DEF");
}

TEST(Profile, EmptyKeyGivesTheDefault) {
    QTemporaryDir dir;
    // The file does have a line with an empty key, so a plain comparison would find x.
    const std::string file = writeFile(dir, "[Language Pack]\r\n=x\r\n");
    EXPECT_EQ(lookup(file, "", "DEF"), "DEF");
}

// Only the end of the default is trimmed; blanks at its start are kept.
TEST(Profile, TrailingBlanksOfTheDefaultAreNotCopied) {
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "[Language Pack]\r\n");
    EXPECT_EQ(lookup(file, "03", "one two  "), "one two");
    EXPECT_EQ(lookup(file, "03", "  lead"), "  lead");
}

TEST(Profile, CopiesAtMostSizeMinusOneAndLeavesTheRestOfTheBuffer) {
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "[Language Pack]\r\n03=abcdefgh\r\n");
    char buf[12];
    std::memset(buf, '#', sizeof buf);
    // A size of 5 leaves room for four characters and the NUL, and the count of 4 leaves the NUL
    // out.
    EXPECT_EQ(GetPrivateProfileStringA("Language Pack", "03", "DEF", buf, 5, file), 4u);
    // The length is given because the text holds a NUL in the middle. The seven # signs after it
    // show that the reader does not clear the rest of the buffer.
    EXPECT_EQ(std::string(buf, 12), std::string("abcd\0#######", 12));

    std::memset(buf, '#', sizeof buf);
    // With a size of 1 only the NUL fits.
    EXPECT_EQ(GetPrivateProfileStringA("Language Pack", "03", "DEF", buf, 1, file), 0u);
    EXPECT_EQ(std::string(buf, 3), std::string("\0##", 3));

    std::memset(buf, '#', sizeof buf);
    // With a size of 0 not even the NUL may be written, so the first byte keeps its mark.
    EXPECT_EQ(GetPrivateProfileStringA("Language Pack", "03", "DEF", buf, 0, file), 0u);
    EXPECT_EQ(buf[0], '#');

    // The default is cut the same way.
    std::memset(buf, '#', sizeof buf);
    // Three characters of "defaults" and the NUL fill the four bytes.
    EXPECT_EQ(GetPrivateProfileStringA("Language Pack", "99", "defaults", buf, 4, file), 3u);
    EXPECT_EQ(std::string(buf, 5), std::string("def\0#", 5));
}

TEST(Profile, CutDoesNotSplitAUtf8Character) {
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "[Language Pack]\r\n03=ab\xC3\xA9z\r\n");
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    // Three bytes would fit before the NUL, but the third is only the first half of the two-byte
    // \xC3\xA9. The reader stops before it and returns 2.
    EXPECT_EQ(GetPrivateProfileStringA("Language Pack", "03", "", buf, 4, file), 2u);
    EXPECT_EQ(std::string(buf), "ab");
}

TEST(Profile, VeryLongLinesAreCutToTheBuffer) {
    QTemporaryDir dir;
    const QByteArray longValue(1 << 20, 'x');
    // The value is 1,048,576 bytes long, and a line of the same length without an equals sign
    // follows. Key 04 after both shows that a long line is neither split into pieces nor the end
    // of the search.
    const std::string file =
        writeFile(dir, "[Language Pack]\r\n03=" + longValue + "\r\n" + QByteArray(1 << 20, 'y') +
                           "\r\n04=after\r\n");
    std::string buf(500, ' ');
    EXPECT_EQ(GetPrivateProfileStringA("Language Pack", "03", "", buf.data(), 500, file), 499u);
    EXPECT_EQ(buf.substr(0, 499), std::string(499, 'x'));
    EXPECT_EQ(lookup(file, "04", "DEF"), "after");
}

TEST(Profile, BinaryFilesNeverCrash) {
    QTemporaryDir dir;
    // The fixed seed gives the same files on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 50; ++round) {
        // Odd rounds start with the right header, so the random bytes land in the section that is
        // searched; even rounds test the search for the header itself.
        QByteArray bytes = round % 2 ? "[Language Pack]\r\n" : "";
        const int n = static_cast<int>(rng() % 2000);
        for (int i = 0; i < n; ++i) bytes += static_cast<char>(rng() & 0xFF);
        const std::string file = writeFile(dir, bytes);
        char buf[64];
        std::memset(buf, ' ', sizeof buf);
        const uint32_t got = GetPrivateProfileStringA("Language Pack", "03", "DEF", buf, 64, file);
        // The count must stay below the buffer size, since the NUL has to fit right behind the
        // text.
        EXPECT_LT(got, 64u);
        EXPECT_EQ(buf[got], '\0');
    }
}

}  // namespace
