// What the video control reports as a film ends, and on a disc that starts in a menu, on
// real libvlc with the generated disc images SHORT.iso (3 s) and MENU.iso.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <vector>

#include "engine/LibVlcVideoControl.h"
#include "fakes/FakePlatform.h"
#include "fakes/TestSupport.h"

namespace lv {
namespace {

using lv::testsupport::waitFor;

const bool kSilent = [] {
    if (qEnvironmentVariableIsEmpty("LUMIVUE_AOUT")) qputenv("LUMIVUE_AOUT", "adummy");
    return true;
}();

// One look at the control, as the playback monitor takes it.
struct Sample {
    float position;
    bool playing;
    int32_t time;
    int32_t length;
    bool idle() const { return position < 0 && !playing; }
};

Sample sample(VideoControl& c) {
    Sample s;
    s.position = c.Position();
    s.playing = c.Playing();
    s.time = c.Time();
    s.length = c.Length();
    return s;
}

std::string describe(const Sample& s) {
    return "position " + std::to_string(s.position) + (s.playing ? " playing" : " not playing") +
           " time " + std::to_string(s.time) + " length " + std::to_string(s.length);
}

class DiscImage : public ::testing::Test {
protected:
    void load(const char* image) {
        const QString path = QStringLiteral(LUMIVUE_FIXTURE_DIR "/") + QLatin1String(image);
        ASSERT_TRUE(QFile::exists(path)) << "fixture missing: " << path.toStdString();
        ASSERT_TRUE(snapshots.isValid());
        drives.drives['D'].device = path.toStdString();
        window.resize(720, 576);
        control = std::make_unique<LibVlcVideoControl>(drives, &window);
        control->playlistClear();
        control->addTarget(QStringLiteral("dvd://D:"),
                           {QStringLiteral("snapshot-path=") + snapshots.path(), QStringLiteral("snapshot-format=jpg")},
                           2, 0);
    }
    void TearDown() override { control.reset(); }

    // Samples the control until done holds; every sample is kept, every one checked.
    bool sampleUntil(const std::function<bool(const Sample&)>& done, int ms) {
        return waitFor(
            [&] {
                samples.push_back(sample(*control));
                const Sample& s = samples.back();
                EXPECT_FALSE(s.time > s.length && (s.playing || s.length > 0)) << describe(s);
                return done(s);
            },
            ms);
    }

    fakes::FakeDrives drives;
    QWidget window;
    QTemporaryDir snapshots;
    std::unique_ptr<LibVlcVideoControl> control;
    std::vector<Sample> samples;
    QImage lastLook;  // the last picture a menu test looked at
};

TEST_F(DiscImage, AFilmThatEndsLeavesNoInputAndPlaysAgain) {
    load("SHORT.iso");
    control->play();
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.playing && s.time >= 1; }, 20000));
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.idle(); }, 15000))
        << "never idle after the end; last: " << describe(samples.back());
    // It stays so: the end is not a pause.
    EXPECT_FALSE(sampleUntil([](const Sample& s) { return !s.idle(); }, 500)) << describe(samples.back());
    const Sample ended = samples.back();
    EXPECT_EQ(ended.time, 0);
    EXPECT_EQ(ended.length, 0);
    // libvlc's last moment of the title (position back at 0, the time run on) is no tick
    // of playback.
    for (const Sample& s : samples)
        ASSERT_FALSE(s.playing && s.position == 0 && s.time > 0) << describe(s);

    control->play();
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.playing && s.position >= 0; }, 20000));
    EXPECT_LT(samples.back().time, 2);
}

// What the menu disc shows: its grey menu with two dark buttons, the moving test pattern
// of its first title, or the plain blue of its second.
enum class Picture { None, Menu, Pattern, Blue, Other };

Picture classify(const QImage& image) {
    if (image.isNull()) return Picture::None;
    const QImage img = image.scaled(720, 576);
    auto near = [](QRgb c, int r, int g, int b) {
        return std::abs(qRed(c) - r) < 40 && std::abs(qGreen(c) - g) < 40 && std::abs(qBlue(c) - b) < 40;
    };
    const QRgb background = img.pixel(100, 288), button = img.pixel(360, 200);
    if (near(background, 128, 128, 128) && near(button, 32, 32, 32)) return Picture::Menu;
    if (near(background, 0, 0, 255) && near(button, 0, 0, 255)) return Picture::Blue;
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 16)
        for (int x = 0; x < img.width(); x += 16) colours.insert(img.pixel(x, y) & 0xf0f0f0);
    return colours.size() > 20 ? Picture::Pattern : Picture::Other;
}

// Which of the menu's buttons wear the yellow frame of the selected button: both edges
// of a frame must show it.
enum class Lit { None, Upper, Lower, Both };

Lit litButtons(const QImage& image) {
    if (image.isNull()) return Lit::None;
    const QImage img = image.scaled(720, 576);
    auto yellow = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        return qRed(c) > 190 && qGreen(c) > 190 && qBlue(c) < 90;
    };
    const bool upper = yellow(264, 200) && yellow(456, 200);
    const bool lower = yellow(264, 380) && yellow(456, 380);
    return upper ? (lower ? Lit::Both : Lit::Upper) : (lower ? Lit::Lower : Lit::None);
}

const char* describe(Lit lit) {
    static const char* names[] = {"no button", "the upper button", "the lower button", "both buttons"};
    return names[int(lit)];
}

class MenuDisc : public DiscImage {
protected:
    // The picture on show now, through the control's own snapshot.
    QImage look() {
        control->setVariable(QStringLiteral("key-snapshot"), 83);
        control->setVariable(QStringLiteral("key-pressed"), 83);
        return QImage(control->lastSnapshot());
    }
    // Samples until the picture on show passes `seen`, looking at it every 100 ms.
    bool sampleUntilSeen(const std::function<bool(const QImage&)>& seen, int ms) {
        QElapsedTimer sinceLook;
        sinceLook.start();
        return sampleUntil(
            [&](const Sample&) {
                if (sinceLook.elapsed() < 100) return false;
                sinceLook.restart();
                lastLook = look();
                return seen(lastLook);
            },
            ms);
    }
    bool sampleUntilShown(Picture want, int ms) {
        return sampleUntilSeen([&](const QImage& image) { return classify(image) == want; }, ms);
    }
    // The menu on show with the highlight on `want` alone.
    bool sampleUntilLit(Lit want, int ms) {
        return sampleUntilSeen(
            [&](const QImage& image) { return classify(image) == Picture::Menu && litButtons(image) == want; },
            ms);
    }
    void press(const char* action, int code) {
        control->setVariable(QString::fromLatin1(action), code);
        control->setVariable(QStringLiteral("key-pressed"), code);
    }
    // No sample since `from` would have made the monitor take its idle branch.
    void expectNeverIdleSince(size_t from) {
        for (size_t i = from; i < samples.size(); ++i)
            ASSERT_FALSE(samples[i].idle()) << "sample " << i << ": " << describe(samples[i]);
    }
};

TEST_F(MenuDisc, DownMovesTheVisibleHighlightAndActivatePlaysTheSecondTitleWhoseEndReturnsToTheMenu) {
    load("MENU.iso");
    control->play();
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.playing; }, 20000));
    const size_t started = samples.size();
    ASSERT_TRUE(sampleUntilShown(Picture::Menu, 20000));
    // A menu plays: the monitor mirrors it as playing.
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.playing && s.position >= 0; }, 5000));
    // The user sees which button is selected: the first, until "down" selects the other.
    ASSERT_TRUE(sampleUntilLit(Lit::Upper, 5000))
        << "the highlight shows on " << describe(litButtons(lastLook));

    press("key-nav-down", 100);
    ASSERT_TRUE(sampleUntilLit(Lit::Lower, 5000))
        << "after down the highlight shows on " << describe(litButtons(lastLook));
    press("key-nav-activate", 97);
    ASSERT_TRUE(sampleUntilShown(Picture::Blue, 10000)) << "the second title does not play";
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.playing && s.length >= 2; }, 5000))
        << describe(samples.back());

    // The title's end returns to the menu, which plays on; nothing in between looks idle.
    ASSERT_TRUE(sampleUntilShown(Picture::Menu, 20000)) << "the title's end does not return to the menu";
    ASSERT_TRUE(sampleUntil([](const Sample& s) { return s.playing && s.position >= 0; }, 5000));
    expectNeverIdleSince(started);
}

TEST_F(MenuDisc, ActivateAloneStartsTheFirstTitle) {
    load("MENU.iso");
    control->play();
    ASSERT_TRUE(sampleUntilShown(Picture::Menu, 20000));
    press("key-nav-activate", 97);
    ASSERT_TRUE(sampleUntilShown(Picture::Pattern, 10000)) << "the first title does not play";
}

}  // namespace
}  // namespace lv
