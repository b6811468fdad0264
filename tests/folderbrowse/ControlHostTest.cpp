// The control host's property bag and conversions.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/ControlHost.h"

using namespace lv;

// Covers writing to and reading from a bag in memory, then the round trip through toText and
// fromText, then the conversions that turn stored values back into Booleans, texts and sizes. A
// value equal to the default passed with it removes its key, so a bag holds just the differences.
// The failures expected here are RuntimeFailures numbered 13, whether a line cannot be parsed or a
// value cannot be converted.
TEST(PropertyBag, ADefaultValueIsNotStoredAndAMissingKeyReadsAsItsDefault) {
    PropertyBag bag;
    bag.WriteProperty("A", true, true);
    bag.WriteProperty("B", QString("x"), QString("x"));
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(bag.ReadProperty("A", false), false);
    bag.WriteProperty("A", false, true);
    EXPECT_EQ(bag.keys(), QStringList{"A"});
    EXPECT_EQ(bag.ReadProperty("a", true), false);  // keys in any case
    bag.WriteProperty("A", true, true);             // back at its default: gone again
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, TheTextFormKeepsTextsBooleansAndTheExtent) {
    PropertyBag bag;
    bag.extent = QSize(688, 1000);
    // Quotes, a line break and " = " inside the value are what the line-based form could mistake
    // for its own syntax.
    bag.WriteProperty("Caption", QString("say \"hi\"\nagain = yes"), QString());
    bag.WriteProperty("Flag", true, false);
    bag.WriteProperty("Off", false, true);
    bag.WriteProperty("Count", 42, 0);
    const QString text = bag.toText();
    EXPECT_TRUE(text.startsWith("_ExtentX = 688\n_ExtentY = 1000\n"));
    const PropertyBag back = PropertyBag::fromText(text);
    EXPECT_EQ(back.extent, QSize(688, 1000));
    EXPECT_EQ(back.ReadProperty("Caption").toString(), "say \"hi\"\nagain = yes");
    EXPECT_TRUE(CBool(back.ReadProperty("Flag")));
    EXPECT_FALSE(CBool(back.ReadProperty("Off")));
    EXPECT_EQ(back.ReadProperty("Count").toString(), "42");
    EXPECT_EQ(back.keys(), (QStringList{"Caption", "Flag", "Off", "Count"}));
    // In turn: no separator, an empty key, an unclosed quote, text after the closing quote, and an
    // extent that is not a number.
    for (const char* bad : {"no equals sign", "= 1", "A = \"open", "A = \"x\" trailing", "_ExtentX = big"}) {
        try {
            PropertyBag::fromText(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const RuntimeFailure& f) {
            EXPECT_EQ(f.number(), 13) << bad;
        }
    }
}

TEST(PropertyBag, StoredTextConvertsToBooleanOrFailsWithTypeMismatch) {
    struct Case {
        QVariant value;
        int result;  // 1 true, 0 false, 13 type mismatch
    };
    const std::vector<Case> cases = {
        {QString("True"), 1}, {QString("false"), 0}, {QString(" TRUE "), 1}, {QString("-1"), 1},
        {QString("0"), 0},    {QString("2.5"), 1},   {QString("yes"), 13},   {QString(""), 13},
        {true, 1},            {0, 0},                {QVariant(), 0},
    };
    for (const Case& k : cases) {
        // Holds 1 or 0 from a conversion, or the failure's number, so one comparison covers both
        // outcomes.
        int got;
        try {
            got = CBool(k.value) ? 1 : 0;
        } catch (const RuntimeFailure& f) {
            got = f.number();
            EXPECT_EQ(f.description(), "Type mismatch");
        }
        EXPECT_EQ(got, k.result) << k.value.toString().toStdString();
    }
    EXPECT_EQ(CStr(true), "True");
    EXPECT_EQ(HimetricToTwips(688), 390);
    // 390 * 2540 / 1440 is 687.92, so the result has to be rounded; cutting it off would give 687.
    EXPECT_EQ(TwipsToHimetric(390), 688);
}
