// The playback monitor: what each tick mirrors from the engine into the skins.
#include <QPropertyNotifier>
#include <clocale>
#include <langinfo.h>

#include "AppFixture.h"

namespace lv::test {

namespace {

// The decimal separator of the user's regional settings, as the C library reads them from
// the environment: a source of its own, apart from the Qt locale the program consults.
QString regionalDecimalPoint() {
    // An empty name selects the locale set in the environment. The locale object is separate, so
    // the process's global locale stays as it was.
    const locale_t regional = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    // A locale that is not installed cannot be created; the point is then the fallback.
    if (regional == static_cast<locale_t>(0)) return QStringLiteral(".");
    // The returned text belongs to the locale object, so it is copied into the QString before
    // freelocale.
    const QString point = QString::fromLocal8Bit(nl_langinfo_l(RADIXCHAR, regional));
    freelocale(regional);
    return point;
}

}  // namespace

// Calls the timer's handler directly instead of waiting for it, so a test decides when each tick
// happens and what the engine reports at that moment. Results are read from the video window's
// controls and from the variables of the two skins.
class MonitorTest : public AppTest {
protected:
    void SetUp() override { start(); }
    void tick() { video().movieTimer_Timer(); }
    // Counts the writes to both skins; an unchanged sum across a tick means that neither was
    // written to.
    int writes() const { return static_cast<int>(env.skin("GUI.swf")->writes.size() + env.skin("Player.swf")->writes.size()); }
    // Position is a fraction set apart from time and length, so the three need not agree: 65 of
    // 1200 seconds goes with 0.125 below.
    void play(int32_t time, int32_t length, float position) {
        stage().playlist = QStringList{QStringLiteral("dvd://D:")};
        stage().playing = true;
        stage().time = time;
        stage().length = length;
        stage().position = position;
    }
};

TEST_F(MonitorTest, APlayingTickMirrorsTimeKnobAndDiscName) {
    // The flag and the disc watch start in the state opposite to the one a playing tick must
    // leave, so both changes can be seen.
    stoppedByUser = true;
    video().tmrCheckCD->start();
    playerSkin().SetVariable(QStringLiteral("_root.filename"), QStringLiteral("FILM"));
    play(65, 1200, 0.125f);
    tick();
    // 65 seconds are 1 minute 5, and 1200 seconds are 20 minutes.
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("00:01:05/00:20:00"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.timeElapsed1.text")), QStringLiteral("00:01:05/00:20:00"));
    // The knob takes a percentage: 0.125 times 100 is 12.5, written with the regional separator.
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.KnobPosition")),
              QStringLiteral("12") + regionalDecimalPoint() + "5");
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("FILM"));
    EXPECT_TRUE(video().logoHide->isHidden());
    EXPECT_TRUE(video().playButton->isEnabled());
    EXPECT_FALSE(video().tmrCheckCD->isActive());
    EXPECT_FALSE(stoppedByUser);

    // Agreeing names are not written again; time and knob are.
    const int before = static_cast<int>(gui().writes.size());
    tick();
    // The one new write to this skin is the time; the knob goes to Player.swf, and the disc name
    // already agrees.
    EXPECT_EQ(static_cast<int>(gui().writes.size()), before + 1);
}

TEST_F(MonitorTest, APlayingTickComparesTheBarsNameWithTheSkinsFilename) {
    // The bar's name is read first; Player.swf's filename is read again only to be copied.
    struct Case {
        const char* barName;
        QStringList reads;
    } cases[] = {
        {"FILM", {"gui _level0.dvdName.text", "player _root.filename"}},
        {"FILM (D:)", {"gui _level0.dvdName.text", "player _root.filename", "player _root.filename"}},
    };
    play(1, 10, 0.1f);
    playerSkin().SetVariable(QStringLiteral("_root.filename"), QStringLiteral("FILM"));
    for (const Case& c : cases) {
        gui().SetVariable(QStringLiteral("_level0.dvdName.text"), QString::fromLatin1(c.barName));
        QStringList reads;
        gui().onRead = [&](const QString& n) { reads << QStringLiteral("gui ") + n; };
        playerSkin().onRead = [&](const QString& n) { reads << QStringLiteral("player ") + n; };
        tick();
        // The hooks refer to the local list reads, so they are removed before it goes out of
        // scope.
        gui().onRead = nullptr;
        playerSkin().onRead = nullptr;
        EXPECT_EQ(reads.join(QStringLiteral(", ")), c.reads.join(QStringLiteral(", "))) << c.barName;
        EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("FILM")) << c.barName;
    }
}

TEST_F(MonitorTest, APausedTickWritesNothing) {
    play(65, 1200, 0.5f);
    tick();
    stage().playing = false;  // paused: the position stays
    // If a paused tick did mirror the time, the label would change to 00:01:39.
    stage().time = 99;
    const int before = writes();
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("00:01:05/00:20:00"));
}

TEST_F(MonitorTest, OnlyTheFirstIdleTickAfterPlaybackWritesTheStoppedTexts) {
    const int atStart = writes();
    tick();  // the flag is off at start-up: no stopped texts
    EXPECT_EQ(writes(), atStart);
    EXPECT_TRUE(video().tmrCheckCD->isActive());

    play(10, 100, 0.1f);
    tick();
    stage().playing = false;
    // Not playing with a position of -1 is a stop; the paused test above keeps 0.5 and gets no
    // stopped texts.
    stage().position = -1.0f;
    tick();
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("The dvd is stopped"));
    EXPECT_EQ(gui().var(QStringLiteral("_level0.timeElapsed1.text")), QString());
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.filename")), QStringLiteral("Lumivue"));
    EXPECT_EQ(video().timeElapsed->text(), QString());
    EXPECT_FALSE(video().playButton->isEnabled());
    EXPECT_FALSE(video().logoHide->isHidden());

    // Stands for a text set by another part of the program between ticks; later idle ticks must
    // not replace it with the stopped text.
    gui().SetVariable(QStringLiteral("_level0.dvdName.text"), QStringLiteral("<No DVD Drive is selected>"));
    const int before = writes();
    tick();
    tick();
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(gui().var(QStringLiteral("_level0.dvdName.text")), QStringLiteral("<No DVD Drive is selected>"));
}

TEST_F(MonitorTest, TheKnobTextIsWrittenWithTheRegionalSeparator) {
    // The second run of these tests names the separator its locale must give.
    const QString expected = qEnvironmentVariable("LUMIVUE_TEST_DECIMAL_POINT");
    // Without the variable the separator is simply the one of the current environment; with it, a
    // missing locale fails here rather than passing with the fallback point.
    if (!expected.isEmpty()) {
        ASSERT_EQ(regionalDecimalPoint().toStdString(), expected.toStdString())
            << "the locale of this run is not installed (scripts/deps)";
    }
    const QString sep = regionalDecimalPoint();
    struct Case {
        float position;
        QString knob;
    } cases[] = {
        {0.125f, "12" + sep + "5"},
        {1.0f, "100"},
        {1.5e-7f, "1" + sep + "5E-05"},
    };
    // 1.0 gives 100 without a separator, and 1.5e-7 gives 1.5E-05, so the exponent form needs the
    // regional separator too.
    for (const Case& c : cases) {
        play(1, 10, c.position);
        tick();
        EXPECT_EQ(playerSkin().var(QStringLiteral("_root.KnobPosition")), c.knob) << c.position;
    }
}

TEST_F(MonitorTest, ANegativePositionWhilePlayingCountsAsPlaying) {
    // The playing flag decides, not the sign: -0.5 is still mirrored, as -50.
    play(1, 10, -0.5f);
    tick();
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.KnobPosition")), QStringLiteral("-50"));
    EXPECT_TRUE(video().playButton->isEnabled());
}

TEST_F(MonitorTest, AFailureEndsTheTickWithWhatWasWritten) {
    tick();  // idle: the watch is armed
    ASSERT_TRUE(video().tmrCheckCD->isActive());
    stoppedByUser = true;
    play(30, 60, 0.5f);
    // The length is needed for the time text, so failing there stops the tick before any label,
    // skin variable or flag changes.
    stage().failing.insert(QStringLiteral("Length"));
    EXPECT_NO_THROW(tick());
    EXPECT_EQ(video().timeElapsed->text(), QString());
    EXPECT_EQ(gui().var(QStringLiteral("_level0.timeElapsed1.text")), QString());
    EXPECT_EQ(playerSkin().var(QStringLiteral("_root.KnobPosition")), QString());
    EXPECT_FALSE(video().logoHide->isHidden());
    EXPECT_FALSE(video().playButton->isEnabled());
    EXPECT_TRUE(video().tmrCheckCD->isActive());
    EXPECT_TRUE(stoppedByUser);
    stage().failing.clear();
    // Nothing has to be reset after a failure; the next tick mirrors everything again.
    tick();
    EXPECT_EQ(video().timeElapsed->text(), QStringLiteral("00:00:30/00:01:00"));
}

TEST_F(MonitorTest, ArmingAnArmedWatchKeepsItsPeriod) {
    tick();
    ASSERT_TRUE(video().tmrCheckCD->isActive());
    // A restart (stop, then start) would begin a new period; the timer's id cannot tell,
    // as Qt hands a freed id out again.
    int restarts = 0;
    // The notifier has to be kept in a variable, since destroying it ends the notification. It
    // counts each change of the active state, so a single restart would add two.
    const QPropertyNotifier watch = video().tmrCheckCD->bindableActive().addNotifier([&] { ++restarts; });
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_TRUE(video().tmrCheckCD->isActive());
    EXPECT_EQ(restarts, 0);
}

}  // namespace lv::test
