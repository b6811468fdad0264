// Texts by key from the language files, and the error log.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cstring>

#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "fakes/FakeEnv.h"
#include "fakes/TestSupport.h"
#include "platform/Failure.h"

using namespace lv;
using namespace lv::testsupport;

// Taking the length from sizeof keeps NUL bytes inside the literal and drops only its terminator:
// "J\0a" gives three bytes, where a plain char pointer would end at the J. It works on literals
// and arrays only, since sizeof a pointer is not a length.
#define BYTES(s) QByteArray(s, sizeof(s) - 1)

namespace {

// The current language file and the profile string reader are set outside the fixture and outlive
// a test, so every test starts by choosing the file and ends by dropping its reader.
class LanguageReaderTest : public ::testing::Test {
protected:
    // The body runs after env is built, so this choice stands whatever building the environment
    // did to the global.
    LanguageReaderTest() { languageFile = "English.ini"; }
    // An empty function takes the replacement out again; without this, later tests would look
    // their texts up through a stub.
    ~LanguageReaderTest() override { setProfileStringReader({}); }

    QString logPath() const { return QDir(env.appDir).filePath("errorlog.txt"); }
    QByteArray log() const { return readAll(logPath()); }
    // A language file of our own in the Lang folder, made the current one.
    void useLanguage(const QByteArray& content, const QString& name = "Test.ini") {
        writeAll(QDir(env.appDir).filePath("Lang/" + name), content);
        // The global holds the bare file name; lookups find it in the Lang folder.
        languageFile = name;
    }
    // The platform reader is replaced by one that leaves the buffer as it was.
    void readerWritesNothing() {
        // The stub ignores the default text it is handed as well, so a lookup can get neither the
        // stored text nor the default from it.
        setProfileStringReader([](const std::string&, const std::string&, const std::string&,
                                  char*, uint32_t, const std::string&) -> uint32_t { return 0; });
    }

    fakes::FakeEnv env;
};

// Every key of the program with its English text: the shipped English file holds each.
const std::pair<const char*, const char*> kEnglish[] = {
    {"03", "&OK"},
    {"04", "&Cancel"},
    {"05", "<No DVD drives were found>"},
    {"06", "<Please insert a DVD>"},
    {"07", "Please insert a valid Video DVD."},
    {"010", "Error"},
    {"013", "Warning"},
    {"019", "Can't find the help file."},
    {"020", "LOADING..."},
    {"032", "Volume"},
    {"034", "The application is already running."},
    {"036", "Insufficient disk space."},
    {"037", "The changes you have made require restarting the video. Do you want to restart?"},
    {"10", "&File"},
    {"11", "&Open"},
    {"12", "E&xit"},
    {"20", "&Edit"},
    {"30", "&Tools"},
    {"31", "&Options"},
    {"40", "&Help"},
    {"41", "&How To Use?"},
    {"43", "&About"},
    {"51", "About"},
    {"52", "Version"},
    {"53", "Use this easy-to-use application to easily and effectively extract or capture images "
           "from your favorite DVD-Video discs. You can extract one image while playing your "
           "favorite movie ad also you can extract a portion of the DVD-Video."},
    {"70", "Options"},
    {"71", "Language"},
    {"72", "Select Language:"},
};

TEST_F(LanguageReaderTest, EnglishFileHoldsEveryKey) {
    // The default differs from every text in the table, so a key absent from the file fails here
    // instead of passing by its default.
    for (const auto& [key, text] : kEnglish)
        EXPECT_EQ(SetCaptionfromINI(key, "<missing>"), text) << key;
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LanguageReaderTest, EmptyOrMissingLanguageFileGivesTheDefaults) {
    // Three names that lead to no file: empty, not there, and blanks only.
    for (const QString name : {"", "Missing.ini", "  "}) {
        languageFile = name;
        EXPECT_EQ(SetCaptionfromINI("034", "The application is already running."),
                  "The application is already running.");
        EXPECT_EQ(SetCaptionfromINI("12", "E&xit"), "E&xit");
    }
    // A missing file is an ordinary case, not a failure, so no record is written.
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LanguageReaderTest, LookupRules) {
    const QByteArray longText(600, 'L');
    useLanguage("[Language Pack]\r\n"
                "empty=\r\n"
                "long=" + longText + "\r\n"
                "lead=\"   leading\"\r\n"
                "trail=\"trailing   \"\r\n"
                "10=&Datei\r\n"
                "010=Fehler\r\n"
                "spaced =   text with blanks   \r\n");
    // The default stands in only for an absent key; a key stored with no text gives the empty
    // text.
    EXPECT_EQ(SetCaptionfromINI("empty", "default"), "");
    EXPECT_EQ(SetCaptionfromINI("missing", "default"), "default");
    // Texts are cut at 499 characters, so the 600 stored here lose their last 101.
    EXPECT_EQ(SetCaptionfromINI("long", ""), QString(499, 'L'));
    // The quotes come off first and the leading blanks after them, so quoting does not protect
    // blanks at the front; the next check shows that it does at the end.
    EXPECT_EQ(SetCaptionfromINI("lead", ""), "leading");
    EXPECT_EQ(SetCaptionfromINI("trail", ""), "trailing   ");
    // Keys are compared as text, not as numbers: 10 and 010 are two entries.
    EXPECT_EQ(SetCaptionfromINI("10", "&File"), "&Datei");
    EXPECT_EQ(SetCaptionfromINI("010", "Error"), "Fehler");
    EXPECT_EQ(SetCaptionfromINI("spaced", ""), "text with blanks");
    // Leading blanks of a default go too; the default is cut like a stored text.
    EXPECT_EQ(SetCaptionfromINI("missing", "  padded"), "padded");
    EXPECT_EQ(SetCaptionfromINI("missing", QString(700, 'D')), QString(499, 'D'));
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LanguageReaderTest, TextsInUtf8) {
    useLanguage("[Language Pack]\r\n32=Lautst\xC3\xA4rke\r\n");
    // The two bytes C3 A4 must come back as the one letter ä; read as Windows-1252 they would give
    // two characters.
    EXPECT_EQ(SetCaptionfromINI("32", "Volume"), QString::fromUtf8("Lautst\xC3\xA4rke"));
}

TEST_F(LanguageReaderTest, BadLanguageFilesNeverCrash) {
    struct Case {
        const char* name;
        QByteArray content;
        const char* key;
        QString expected;
    };
    // A key before any section header is not found. A NUL ends its own value, so "&J\0a" gives
    // "&J", yet the following line is still read. The long case puts a 3 MiB line before a 1 MiB
    // value, which is cut to 499 characters.
    const Case cases[] = {
        {"NoSection", "03=&Ja\r\n", "03", "&OK"},
        {"NulByte", BYTES("[Language Pack]\r\n03=&J\0a\r\n04=&Nein\r\n"), "03", "&J"},
        {"NulByteBeforeLaterKey", BYTES("[Language Pack]\r\n03=&J\0a\r\n04=&Nein\r\n"), "04", "&Nein"},
        {"VeryLongLines", "[Language Pack]\r\n" + QByteArray(3 << 20, '#') + "\r\n03=" +
                              QByteArray(1 << 20, 'v') + "\r\n",
         "03", QString(499, 'v')},
        {"BinaryBytes", BYTES("\x00\xFF\xFE\x01[\x80\x81]\r\n\xC3=\xC3\r\n"), "03", "&OK"},
        {"OnlyLineEnds", "\r\r\n\n\r", "03", "&OK"},
    };
    for (const Case& c : cases) {
        // Each round overwrites the same Test.ini, so a lookup that kept the earlier content would
        // fail.
        useLanguage(c.content);
        EXPECT_EQ(SetCaptionfromINI(c.key, "&OK"), c.expected) << c.name;
    }
}

// The record as it stands on disk: a quote, CR LF, the date, the time, the message.
QRegularExpression recordPattern(const QString& message) {
    // Group 1 is the date and group 2 the time. Neither may hold a quote or a line end, so a match
    // cannot run into a neighbouring record. The message is taken as it stands on disk, with its
    // quotes already doubled.
    return QRegularExpression(
        "\"\r\nDate: ([^\"\r\n]+)\",\"Time: ([^\"\r\n]+)\",\"" + QRegularExpression::escape(message) +
        "\"\r\n");
}

const QString kBlankBufferMessage =
    "Error Description: Invalid procedure call or argument, Error Number: 5, "
    "Method: SetCaptionfromINI";

TEST_F(LanguageReaderTest, BlankBufferIsLoggedAndGivesEmptyText) {
    readerWritesNothing();
    // The date is taken before and after the lookup, so a run across midnight still matches one of
    // the two.
    const QString before = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_EQ(SetCaptionfromINI("034", "The application is already running."), "");
    const QString after = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);

    const QString text = QString::fromUtf8(log());
    const auto m = recordPattern(kBlankBufferMessage).match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    // Start and length together show that the log holds this one record and nothing else.
    EXPECT_EQ(m.capturedStart(), 0);
    EXPECT_EQ(m.capturedLength(), text.size());
    EXPECT_TRUE(m.captured(1) == before || m.captured(1) == after) << m.captured(1).toStdString();
    EXPECT_FALSE(m.captured(2).isEmpty());
    // The time of day names no time zone.
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    // Every text contains the empty one, so the next check means something only with a zone name.
    ASSERT_FALSE(zone.isEmpty());
    EXPECT_FALSE(m.captured(2).contains(zone)) << m.captured(2).toStdString();
}

TEST(LogTime, IsTheLongTimeFormatLessItsZone) {
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"h:mm:ss AP t", "h:mm:ss AP"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"APh:mm:ss [t]", "APh:mm:ss"},
        {"'Klock' H.mm:ss (t)", "'Klock' H.mm:ss"},
        {"HH:mm:ss tttt", "HH:mm:ss"},
        {"h:mm t ss", "h:mm ss"},
        // A t inside a quoted literal is text, not the zone.
        {"HH 'at' mm 'o''clock t' ss t", "HH 'at' mm 'o''clock t' ss"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeFormatWithoutZone(QString::fromUtf8(c.format)).toStdString(), c.expected) << c.format;
    // As the log writes it for 22:05:07.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(us.toString(QTime(22, 5, 7), timeFormatWithoutZone(us.timeFormat(QLocale::LongFormat))),
              QStringLiteral("10:05:07 PM"));
}

TEST_F(LanguageReaderTest, TwoFailuresAppendTwoRecordsEachOpeningWithALoneQuoteLine) {
    writeAll(logPath(), "earlier\r\n");
    readerWritesNothing();
    EXPECT_EQ(SetCaptionfromINI("10", "&File"), "");
    EXPECT_EQ(SetCaptionfromINI("11", "&Open"), "");

    const QByteArray bytes = log();
    ASSERT_TRUE(bytes.startsWith("earlier\r\n"));
    // The nine bytes skipped are "earlier" and its line end, which must survive because records
    // are appended.
    const QString rest = QString::fromUtf8(bytes.mid(9));
    const QString one = "(" + recordPattern(kBlankBufferMessage).pattern() + ")";
    EXPECT_TRUE(QRegularExpression("^" + one + one + "$").match(rest).hasMatch())
        << rest.toStdString();
    const QStringList lines = rest.split("\r\n");
    ASSERT_EQ(lines.size(), 5);  // quote, record, quote, record, nothing
    EXPECT_EQ(lines[0], "\"");
    EXPECT_EQ(lines[2], "\"");
    EXPECT_EQ(lines[4], "");
}

TEST_F(LanguageReaderTest, FailureNumberAndDescriptionGoIntoTheMessage) {
    setProfileStringReader([](const std::string&, const std::string&, const std::string&, char*,
                              uint32_t, const std::string&) -> uint32_t {
        // The exception must not leave the lookup: the caller gets the empty text, not the
        // default, and the number is logged with its sign.
        throw RuntimeFailure(-2147024894, "Automation error");
    });
    EXPECT_EQ(SetCaptionfromINI("03", "&OK"), "");
    EXPECT_TRUE(recordPattern("Error Description: Automation error, Error Number: -2147024894, "
                              "Method: SetCaptionfromINI")
                    .match(QString::fromUtf8(log()))
                    .hasMatch())
        << log().toStdString();
}

TEST_F(LanguageReaderTest, QuotesInsideAMessageAreDoubled) {
    // The message stands between quotes in the record, so a quote of its own is doubled to keep
    // the field's end recognisable.
    WriteErrorLog("a \"b\" c");
    EXPECT_TRUE(recordPattern("a \"\"b\"\" c").match(QString::fromUtf8(log())).hasMatch())
        << log().toStdString();
}

TEST_F(LanguageReaderTest, UnwritableLogLeavesLookupsWorking) {
    // A folder where the log file should be: nothing can be appended to it.
    ASSERT_TRUE(QDir(env.appDir).mkdir("errorlog.txt"));
    // The default "x" differs from the stored text, which proves that the file was read.
    EXPECT_EQ(SetCaptionfromINI("12", "x"), "E&xit");
    readerWritesNothing();
    // Here the lookup fails and its record cannot be written either; the caller still gets the
    // empty text and no exception.
    EXPECT_EQ(SetCaptionfromINI("12", "x"), "");
    WriteErrorLog("dropped");
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
    EXPECT_TRUE(QDir(logPath()).isEmpty());
}

TEST_F(LanguageReaderTest, MissingApplicationFolderLeavesLookupsWithDefaults) {
    env.process.appPath = env.appDir + "/gone";
    EXPECT_EQ(SetCaptionfromINI("12", "E&xit"), "E&xit");
    WriteErrorLog("dropped");
    // Logging does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(env.process.appPath));
}

}  // namespace
