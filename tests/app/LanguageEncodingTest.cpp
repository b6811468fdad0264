// A language file written in the Windows-1252 code page shows its texts as written.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "fakes/FakeEnv.h"
#include "fakes/TestSupport.h"

using namespace lv;

TEST(LanguageEncoding, AWindows1252FileGivesItsUmlauts) {
    fakes::FakeEnv env;
    testsupport::writeAll(env.appDir + "/Lang/Deutsch.ini",
                          "[Language Pack]\r\n032=Lautst\xE4rke\r\n72=Sprache w\xE4hlen:\r\n");
    languageFile = "Deutsch.ini";
    EXPECT_EQ(SetCaptionfromINI("032", "Volume"), QString::fromUtf8("Lautst\xC3\xA4rke"));
    EXPECT_EQ(SetCaptionfromINI("72", "Select Language:"), QString::fromUtf8("Sprache w\xC3\xA4hlen:"));
}
