/*
 * Checks that joinPath turns backslashes into slashes and leaves one separator between parts.
 */
#include <gtest/gtest.h>

#include "platform/Path.h"

TEST(Path, JoinsWithOneSeparator) {
    EXPECT_EQ(lv::joinPath("/opt/Lumivue", "\\Config.cfg"), "/opt/Lumivue/Config.cfg");
    EXPECT_EQ(lv::joinPath("/opt/Lumivue/", "Lang\\English.ini"), "/opt/Lumivue/Lang/English.ini");
}
