// Number and time texts exchanged with the skins.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/SkinTexts.h"
#include "platform/Failure.h"

namespace lv::test {

// Tables of inputs and expected results pin down the conversions between skin texts and values:
// singles written with a regional decimal point, the number a released knob sends, the disc label
// in a menu caption, pixel sizes and clock times. These are free functions called directly, except
// FormatTime, which is a method of the main window and so needs the application fixture and its
// start-up.
TEST(KnobText, WritesSinglesAsTheRegionalSettingsDo) {
    // Seven significant digits are kept: 12.345678 becomes 12.34568. 1234567 still fits and stays
    // plain, while 12345678 turns to 1,234568E+07; on the small side 0.0001 stays plain and 1.5e-5
    // takes an exponent.
    struct Case {
        float value;
        const char* point;
        const char* text;
    } cases[] = {
        {50.0f, ",", "50"},          {100.0f, ".", "100"},        {0.0f, ",", "0"},
        {12.5f, ",", "12,5"},        {12.345678f, ".", "12.34568"}, {-3.25f, ",", "-3,25"},
        {0.0001f, ",", "0,0001"},    {1.5e-5f, ",", "1,5E-05"},   {-2e-7f, ".", "-2E-07"},
        {33.333333f, ",", "33,33333"}, {1234567.0f, ".", "1234567"}, {12345678.0f, ",", "1,234568E+07"},
        {99.99999f, ".", "99.99999"}, {0.25f * 100.0f, ",", "25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regionalSingleText(c.value, QString::fromLatin1(c.point)), QString::fromLatin1(c.text))
            << "value " << c.value;
}

TEST(KnobText, ReadsTheReleasedKnobWhateverTheRegionalSettings) {
    // Blanks are dropped wherever they stand, then the longest leading number counts: "1 e 2" is
    // 100, "1e+" is 1, and "2,5" stops at the comma. No number gives 0.
    struct Case {
        const char* args;
        double value;
    } cases[] = {
        {"50", 50},         {" 5 0 ", 50},      {"\t-1.5e2", -150},  {"abc", 0},     {"12abc", 12},
        {"1.2.3", 1.2},     {"", 0},            {"+.5", 0.5},        {"1e", 1},      {"1e+", 1},
        {".", 0},           {"-", 0},           {"1 e 2", 100},      {"2,5", 2},     {"\n7\n", 7},
        {"1e-999", 0},      {"120", 120},       {"-10", -10},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.args)), c.value) << "args \"" << c.args << "\"";
    // Too small a number becomes 0, as 1e-999 above, but one too large for a double throws.
    EXPECT_THROW(leadingNumber(QStringLiteral("1e999")), RuntimeFailure);
}

TEST(DiscLabel, IsTheCaptionBeforeItsLastDrivePart) {
    EXPECT_EQ(labelOfCaption(QStringLiteral("FILM (D:)")), QStringLiteral("FILM"));
    // Only the last bracket is cut off, so brackets within the label survive.
    EXPECT_EQ(labelOfCaption(QStringLiteral("A (B) (E:)")), QStringLiteral("A (B)"));
    EXPECT_EQ(labelOfCaption(QStringLiteral(" (D:)")), QString());
    EXPECT_EQ(labelOfCaption(QStringLiteral("<No DVD drives were found>")), QStringLiteral("<No DVD drives were found>"));
}

TEST(SkinSize, MustBeANumber) {
    EXPECT_EQ(pixelsFromText(QStringLiteral("456"), QStringLiteral("w")), 456);
    EXPECT_EQ(pixelsFromText(QStringLiteral("99.6"), QStringLiteral("w")), 100);
    EXPECT_THROW(pixelsFromText(QString(), QStringLiteral("w")), RuntimeFailure);
    EXPECT_THROW(pixelsFromText(QStringLiteral("wide"), QStringLiteral("w")), RuntimeFailure);
}

TEST(SkinSize, BelowOnePixelIsNoSize) {
    // 0.99 would round to 1, yet it is refused: the limit applies to the value before rounding.
    for (const char* text : {"0", "0.99", "-0", "-1", "-456"})
        EXPECT_THROW(pixelsFromText(QString::fromLatin1(text), QStringLiteral("w")), RuntimeFailure) << text;
    EXPECT_EQ(pixelsFromText(QStringLiteral("1"), QStringLiteral("w")), 1);
}

class FormatTimeTest : public AppTest {};

TEST_F(FormatTimeTest, HoursMinutesSecondsOfAtLeastTwoDigits) {
    MainForm& v = start();
    // Hours don't wrap at a day and may grow past two digits. INT32_MIN has no positive
    // counterpart in 32 bits: its 2147483648 seconds are 596523 hours, 14 minutes and 8 seconds,
    // with the sign in front.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00:00:00"},     {59, "00:00:59"},        {60, "00:01:00"},   {65, "00:01:05"},
        {3599, "00:59:59"},  {3600, "01:00:00"},      {36000, "10:00:00"}, {360000, "100:00:00"},
        {-65, "-00:01:05"},  {INT32_MIN, "-596523:14:08"},
    };
    for (auto& [seconds, text] : cases) EXPECT_EQ(v.FormatTime(seconds), QString::fromLatin1(text)) << seconds;
}

}  // namespace lv::test
