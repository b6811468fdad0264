// Snapshots with the real engine playing the generated film: a JPEG in the snapshot
// folder, the frame on the real clipboard, and the frame as the wallpaper in the hive and
// in the desktop's background setting (a private keyfile GSettings backend).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>

#include "fakes/TestSupport.h"
#include "app/Components.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "engine/VideoControl.h"
#include "fakes/FakeEnv.h"
#include "platform/Path.h"

using namespace lv;

// Makes a failed comparison show the text instead of raw bytes. It has to stand in the global
// namespace, where QString lives, for googletest to find it by argument lookup.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kFilm = QStringLiteral(LUMIVUE_FIXTURE_DIR "/FILM.iso");
// The generated film is a PAL disc.
const QSize kFrame(720, 576);

using lv::testsupport::waitFor;

// Lists only files named like snapshots, sorted by name, so the wallpaper bitmap in the same
// folder doesn't count.
QStringList jpegsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name);
}

// Combines the fake environment with the real engine, clipboard and desktop. A test calls openFor
// to get the film running and then Snapshot(), which depends on the options and the sleep hook set
// there.
class RealSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kFilm)) << "fixture missing: " << kFilm.toStdString();
        // The keyfile backend stores its settings below this folder, so the user's own background
        // isn't touched. The gsettings process started in background() inherits both variables and
        // reads the same store.
        vars.set("XDG_CONFIG_HOME", (env.homeDir + QStringLiteral("/.config")).toUtf8());
        vars.set("GSETTINGS_BACKEND", "keyfile");

        env.drives.insertVideoDisc('D', "FILM");
        env.drives.drives['D'].device = kFilm.toStdString();
        components().makeVideoControl = [this](QWidget* parent) { return makeLibVlcVideoControl(env.drives, parent); };
        clipboard = makeQtClipboard();
        // Built on the fake registry, the same one hiveValue reads from.
        desktop = makeLinuxDesktop(*env.registry);
        // The real parts replace the fakes before the form is made. sys() gets plain pointers; the
        // fixture keeps the ownership.
        sys().clipboard = clipboard.get();
        sys().desktop = desktop.get();

        form = std::make_unique<MainForm>();
        form->resize(720, 576);
        // The stage is made here only if the form came up without one.
        if (!form->stage) form->stage = components().makeVideoControl(form.get());

        snapshotsDir = env.homeDir + QStringLiteral("/Pictures");
        tempDir = env.process.Environ(QStringLiteral("TEMP"));
        wallpaperDir = env.homeDir + QStringLiteral("/.local/share/Microsoft");
        for (const QString& d : {snapshotsDir, tempDir, wallpaperDir}) QDir().mkpath(d);
        snapshotFolder = snapshotsDir;
    }
    void TearDown() override {
        // form is still null if SetUp gave up early, hence the check. Playback stops before the
        // window is destroyed.
        if (form && form->stage) form->stage->stop();
        form.reset();
    }

    // Opens the film with the option list the video window builds for a target, and
    // makes the wait inside the snapshot last until the engine's file is there.
    void openFor(int target, const QString& folder) {
        snapshotTarget = static_cast<int16_t>(target);
        // Rebuilds vlcOptions for the target just set, so it must come before addTarget, which
        // hands them to the engine. value(4) gives an empty text for a list that is too short, so
        // the check fails instead of crashing.
        form->SaveOptions();
        ASSERT_EQ(vlcOptions.value(4), QStringLiteral("snapshot-path=") + folder);
        // Targets 1 and 2 go through a temporary JPEG, so the form's file list must look in the
        // folder the engine writes to.
        if (target != 0) {
            ASSERT_EQ(form->tempImages.path(), folder);
        }
        form->stage->playlistClear();
        form->stage->addTarget(QStringLiteral("dvd://D:"), vlcOptions, 2, 0);
        form->stage->play();
        // Waits for a full second of film, so that there is a picture to take.
        ASSERT_TRUE(waitFor([&] { return form->stage->Playing() && form->stage->Time() >= 1; })) << "never played";
        // Replaces the fixed sleep in Snapshot() by a wait for the JPEG, at most 3 seconds. The
        // folder is captured by value because the hook outlives this call.
        env.process.onSleep = [folder](uint32_t) { waitFor([&] { return !jpegsIn(folder).isEmpty(); }, 3000); };
    }

    QString hiveValue(const char* name) {
        HKEY k = 0;
        if (env.registry->RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k) != ERROR_SUCCESS) return {};
        char buf[1024] = {};
        // One byte less than the buffer, so at least the last zero remains and the text is always
        // terminated, even at 1023 bytes.
        uint32_t size = sizeof buf - 1, type = 0;
        const long rc = env.registry->RegQueryValueExA(k, name, &type, reinterpret_cast<uint8_t*>(buf), &size);
        env.registry->RegCloseKey(k);
        // A missing value and one of another type both give a null text, the same as a missing
        // key.
        return rc == ERROR_SUCCESS && type == REG_SZ ? QString::fromLocal8Bit(buf) : QString();
    }
    static QString background(const QString& key) {
        QProcess p;
        // gsettings prints strings in single quotes with a line end. The end is trimmed but the
        // quotes stay, so the expected values carry them too.
        p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    fakes::FakeEnv env;
    lv::testsupport::EnvGuard vars;
    std::unique_ptr<IClipboard> clipboard;
    std::unique_ptr<IDesktop> desktop;
    std::unique_ptr<MainForm> form;
    QString snapshotsDir, tempDir, wallpaperDir;
};

TEST_F(RealSnapshot, FileTargetLeavesAJpegOfTheFrameInTheSnapshotFolder) {
    openFor(0, snapshotsDir);
    form->Snapshot();
    const QStringList files = jpegsIn(snapshotsDir);
    ASSERT_EQ(files, QStringList{QStringLiteral("IMG_00001.jpg")});
    QImageReader reader(joinPath(snapshotsDir, files.first()));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.read().size(), kFrame);
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(RealSnapshot, ClipboardTargetPutsTheFrameOnTheClipboardAndRemovesTheJpeg) {
    // Emptied first, so that a picture left from before can't pass for the new frame.
    QGuiApplication::clipboard()->clear();
    openFor(1, tempDir);
    form->Snapshot();
    const QImage onClipboard = QGuiApplication::clipboard()->image();
    EXPECT_EQ(onClipboard.size(), kFrame);
    EXPECT_TRUE(jpegsIn(tempDir).isEmpty());
    EXPECT_TRUE(jpegsIn(snapshotsDir).isEmpty());
}

TEST_F(RealSnapshot, WallpaperTargetMakesTheFrameTheDesktopBackground) {
    openFor(2, wallpaperDir);
    const QString bitmap = joinPath(wallpaperDir, QStringLiteral("Lumivue-Wallpaper.bmp"));
    // Encoded as a file URL and quoted the way gsettings prints it.
    const QString uri = QStringLiteral("'%1'").arg(QString::fromLatin1(QUrl::fromLocalFile(bitmap).toEncoded()));
    struct Case {
        int style;
        const char* styleValue;
        const char* tileValue;
        const char* options;
    } cases[] = {{1, "1", "1", "'wallpaper'"}, {2, "2", "0", "'stretched'"}, {0, "0", "0", "'centered'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        wallpaperStyle = static_cast<int16_t>(c.style);
        // Every round must write the bitmap anew; the old one would satisfy the checks for all
        // styles.
        QFile::remove(bitmap);
        form->Snapshot();
        QImageReader reader(bitmap);
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        EXPECT_EQ(reader.read().size(), kFrame);
        // Also needed by the next round: a JPEG left here would end the wait in the sleep hook
        // before the new one is written.
        EXPECT_TRUE(jpegsIn(wallpaperDir).isEmpty());
        EXPECT_EQ(hiveValue("WallpaperStyle"), QString::fromLatin1(c.styleValue));
        EXPECT_EQ(hiveValue("TileWallpaper"), QString::fromLatin1(c.tileValue));
        EXPECT_EQ(hiveValue("Wallpaper"), bitmap);
        EXPECT_EQ(background(QStringLiteral("picture-uri")), uri);
        EXPECT_EQ(background(QStringLiteral("picture-options")), QString::fromLatin1(c.options));
    }
    // The file holds the last round's settings, and style 0 comes last, hence 'centered' below.
    QFile keyfile(env.homeDir + QStringLiteral("/.config/glib-2.0/settings/keyfile"));
    ASSERT_TRUE(keyfile.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(keyfile.readAll());
    EXPECT_TRUE(stored.contains(QStringLiteral("picture-uri=") + uri));
    EXPECT_TRUE(stored.contains(QStringLiteral("picture-options='centered'")));
}

}  // namespace
