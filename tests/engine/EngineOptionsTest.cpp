#include <gtest/gtest.h>

#include "engine/EngineOptions.h"

namespace lv {
namespace {

// The ten texts the player builds, with the file target (index 4 repeats index 2's option
// and names the folder that counts).
QStringList playerList(const QString& overlay, const QString& folder2, const QString& folder4,
                       const QString& screenSaver = QStringLiteral("disable-screensaver")) {
    return {QStringLiteral("overlay"),
            overlay,
            QStringLiteral("snapshot-path=") + folder2,
            screenSaver,
            folder4.isNull() ? QString() : QStringLiteral("snapshot-path=") + folder4,
            QStringLiteral("no-osd"),
            QStringLiteral("no-snapshot-preview"),
            QStringLiteral("snapshot-sequential"),
            QStringLiteral("snapshot-prefix=IMG_"),
            QStringLiteral("snapshot-format=jpg")};
}

TEST(EngineOptions, PlayerListIsReadInOrderLaterEntriesWinning) {
    const EngineOptions o = parseEngineOptions(
        playerList(QStringLiteral("no-overlay"), QStringLiteral("/home/u/Pictures"),
                   QStringLiteral("/tmp/snaps")));
    EXPECT_FALSE(o.hardwareDecoding);  // index 1 overrides index 0
    EXPECT_EQ(o.snapshotPath, QStringLiteral("/tmp/snaps"));  // index 4 overrides index 2
    EXPECT_TRUE(o.disableScreenSaver);
    EXPECT_FALSE(o.osd);
    EXPECT_FALSE(o.snapshotPreview);
    EXPECT_TRUE(o.snapshotSequential);
    EXPECT_EQ(o.snapshotPrefix, QStringLiteral("IMG_"));
    EXPECT_EQ(o.snapshotFormat, QStringLiteral("jpg"));
    // Only what libvlc itself carries out goes to the media; the folder never does.
    EXPECT_EQ(o.mediaOptions, (QStringList{QStringLiteral(":avcodec-hw=none"),
                                           QStringLiteral(":no-osd")}));
}

TEST(EngineOptions, TableOfSingleSettings) {
    struct Case {
        QStringList texts;
        bool hw, screenSaver;
        QString path;
    };
    const Case cases[] = {
        // Overlay allowed: nothing forces software decoding beyond the memory output.
        {{QStringLiteral("overlay"), QStringLiteral("overlay")}, true, true, {}},
        {{QStringLiteral("overlay"), QStringLiteral("no-overlay")}, false, true, {}},
        {{QStringLiteral("no-overlay"), QStringLiteral("overlay")}, true, true, {}},
        {{QStringLiteral("no-disable-screensaver")}, true, false, {}},
        {{QStringLiteral("no-disable-screensaver"), QStringLiteral("disable-screensaver")},
         true, true, {}},
        // Index 4 left empty (an unknown snapshot target): index 2's folder stands.
        {playerList(QStringLiteral("overlay"), QStringLiteral("/a"), QString()), true, true,
         QStringLiteral("/a")},
        // A folder with blanks and an equals sign keeps every character after the first '='.
        {{QStringLiteral("snapshot-path=/my pics/a=b ")}, true, true,
         QStringLiteral("/my pics/a=b ")},
        // Leading dashes or a colon, as libvlc writes options, are taken too.
        {{QStringLiteral(":no-overlay"), QStringLiteral("--snapshot-path=/c")}, false, true,
         QStringLiteral("/c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(u'|').toStdString());
        const EngineOptions o = parseEngineOptions(c.texts);
        EXPECT_EQ(o.hardwareDecoding, c.hw);
        EXPECT_EQ(o.disableScreenSaver, c.screenSaver);
        EXPECT_EQ(o.snapshotPath, c.path);
        EXPECT_EQ(o.mediaOptions.contains(QStringLiteral(":avcodec-hw=none")), !c.hw);
    }
}

TEST(EngineOptions, EmptyTextsAreIgnoredAndOthersGoToTheMedia) {
    const EngineOptions o = parseEngineOptions(
        {QString(), QStringLiteral("  "), QStringLiteral("deinterlace=1"), QString()});
    EXPECT_EQ(o.mediaOptions, QStringList{QStringLiteral(":deinterlace=1")});
    // Defaults stand when the list says nothing.
    EXPECT_TRUE(o.hardwareDecoding);
    EXPECT_FALSE(o.snapshotSequential);
    EXPECT_TRUE(o.snapshotPath.isEmpty());
}

}  // namespace
}  // namespace lv
