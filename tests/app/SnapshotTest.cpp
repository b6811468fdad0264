// Snapshots: the free-space test, the engine's key press and the wait, then the picture
// handed to the clipboard or made the wallpaper.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <map>
#include <memory>

#include "app/Components.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "fakes/FakeEnv.h"
#include "platform/Path.h"

using namespace lv;

namespace {

// Forwards to the hive and keeps every value written, byte for byte.
class RecordingRegistry : public IRegistry {
public:
    // The inner hive is held by reference and not owned, so it has to outlive this object.
    explicit RecordingRegistry(IRegistry& inner) : inner_(inner) {}
    struct Write {
        std::string name;
        uint32_t type;
        QByteArray bytes;
    };
    std::vector<Write> writes;

    long RegOpenKeyA(HKEY r, const std::string& s, HKEY* k) override { return inner_.RegOpenKeyA(r, s, k); }
    long RegOpenKeyExA(HKEY r, const std::string& s, uint32_t o, uint32_t d, HKEY* k) override {
        return inner_.RegOpenKeyExA(r, s, o, d, k);
    }
    long RegCreateKeyA(HKEY r, const std::string& s, HKEY* k) override { return inner_.RegCreateKeyA(r, s, k); }
    long RegQueryValueExA(HKEY k, const std::string& n, uint32_t* t, uint8_t* d, uint32_t* s) override {
        return inner_.RegQueryValueExA(k, n, t, d, s);
    }
    long RegSetValueExA(HKEY k, const std::string& n, uint32_t r, uint32_t t, const uint8_t* d,
                        uint32_t s) override {
        // Copied with the given size, so a zero byte does not cut the value short. It is noted
        // before the hive answers, so a refused write would be listed too.
        writes.push_back({n, t, QByteArray(reinterpret_cast<const char*>(d), s)});
        return inner_.RegSetValueExA(k, n, r, t, d, s);
    }
    long RegDeleteKeyA(HKEY r, const std::string& s) override { return inner_.RegDeleteKeyA(r, s); }
    long RegDeleteValueA(HKEY k, const std::string& n) override { return inner_.RegDeleteValueA(k, n); }
    long RegCloseKey(HKEY k) override { return inner_.RegCloseKey(k); }

private:
    IRegistry& inner_;
};

// Callers tell pictures apart by size, because JPEG is lossy and colours need not survive. The
// ASSERT leaves this helper, not the test that calls it.
void writeJpeg(const QString& path, int width, int height, QColor color = Qt::darkCyan) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    ASSERT_TRUE(picture.save(path, "JPEG")) << path.toStdString();
}

// Builds a MainForm with a fake engine, three folders and the recorder in front of the hive. A
// test picks a target, says what the engine writes during the wait, calls Snapshot() and then
// checks the clipboard, the desktop calls, the registry writes and the files left behind.
class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.registry) << "the in-memory hive";
        recorder = std::make_unique<RecordingRegistry>(*env.registry);
        // Put in place before the form is made, so whatever the form asks of sys().registry passes
        // through the recorder.
        sys().registry = recorder.get();
        // A fresh system has the desktop key.
        HKEY k = 0;
        ASSERT_EQ(env.registry->RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k), ERROR_SUCCESS);
        env.registry->RegCloseKey(k);

        form = std::make_unique<MainForm>();
        if (!form->stage) form->stage = components().makeVideoControl(form.get());
        stage = env.stage();
        ASSERT_NE(stage, nullptr);

        snapshotsDir = env.homeDir + QStringLiteral("/Pictures");
        tempDir = env.process.Environ(QStringLiteral("TEMP"));
        wallpaperDir = env.homeDir + QStringLiteral("/.local/share/Microsoft");
        QDir().mkpath(snapshotsDir);
        QDir().mkpath(tempDir);
        QDir().mkpath(wallpaperDir);
        snapshotFolder = snapshotsDir;
        // 1 << 20 is 1,048,576 bytes, far above the 10,240 the space test asks for, so tests that
        // are not about space get past it.
        env.drives.freeSpace[snapshotsDir.toStdString()] = 1 << 20;
    }

    // Points the hidden list at the target's folder, as the option list does.
    void target(int t, int style = 0) {
        snapshotTarget = static_cast<int16_t>(t);
        wallpaperStyle = static_cast<int16_t>(style);
        if (t == 1) form->tempImages.setPath(tempDir);
        if (t == 2) form->tempImages.setPath(wallpaperDir);
    }
    QString folder() const { return snapshotTarget == 2 ? wallpaperDir : tempDir; }
    // The engine writes its picture during the wait.
    void engineWrites(const QString& name, int width = 64, int height = 48) {
        // The name and size are copied into the hook, but folder() runs when the wait happens, so
        // the picture lands in the folder of the target then set. The hook stays until it is
        // replaced: a second Snapshot() that gets as far as the wait writes the picture again.
        env.process.onSleep = [=, this](uint32_t) { writeJpeg(joinPath(folder(), name), width, height); };
    }
    QStringList engineCalls() const { return stage->calls; }
    std::map<std::string, QByteArray> values() const {
        std::map<std::string, QByteArray> out;
        for (const auto& w : recorder->writes) {
            EXPECT_EQ(w.type, REG_SZ) << w.name;
            out[w.name] = w.bytes;
        }
        return out;
    }

    fakes::FakeEnv env;
    // The order of these members matters. They are destroyed in reverse, so the form goes before
    // the recorder it may still use, and the recorder before the hive in env.
    std::unique_ptr<RecordingRegistry> recorder;
    std::unique_ptr<MainForm> form;
    fakes::FakeVideoControl* stage = nullptr;
    QString snapshotsDir, tempDir, wallpaperDir;
    // The key is bound first and pressed second. Whole lists are compared, so swapped or extra
    // calls fail as well. 83 is the character code of S.
    const QStringList pressS{QStringLiteral("setVariable key-snapshot 83"), QStringLiteral("setVariable key-pressed 83")};
};

// The limit is 10 * 1024 = 10,240 bytes and is itself enough: 10,239 is refused, 10,240 goes
// ahead. The two largest cases guard the width of the type: 2^40 cut to 32 bits would be 0, and
// the largest 64-bit value taken as signed would be -1, so both would be refused.
TEST_F(Snapshot, TenKilobytesFreeAreEnough) {
    struct Case {
        uint64_t free;
        bool goesAhead;
    } cases[] = {{0, false}, {10239, false}, {10240, true}, {uint64_t(1) << 40, true}, {~uint64_t(0), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        stage->calls.clear();
        env.modal.boxes.clear();
        env.process.sleeps.clear();
        env.drives.freeSpace[snapshotsDir.toStdString()] = c.free;
        form->Snapshot();
        EXPECT_EQ(form->freeBytesAvailable, c.free);
        if (c.goesAhead) {
            EXPECT_TRUE(env.modal.boxes.empty());
            EXPECT_EQ(engineCalls(), pressS);
            EXPECT_EQ(env.process.sleeps, std::vector<uint32_t>{500});
        } else {
            ASSERT_EQ(env.modal.boxes.size(), 1u);
            EXPECT_EQ(env.modal.boxes[0].prompt, QStringLiteral("Insufficient disk space."));
            EXPECT_EQ(env.modal.boxes[0].title, QStringLiteral("Error"));
            EXPECT_EQ(env.modal.boxes[0].buttons, vbOKOnly | vbCritical);
            EXPECT_TRUE(engineCalls().isEmpty());
            EXPECT_TRUE(env.process.sleeps.empty());
        }
    }
}

TEST_F(Snapshot, FreeSpaceIsMeasuredOnTheSnapshotFolderWhateverTheTarget) {
    for (int t : {0, 1, 2}) {
        SCOPED_TRACE(t);
        target(t);
        env.drives.freeSpaceQueries.clear();
        // With no space in either target folder, measuring the wrong one would bring up the
        // message box.
        env.drives.freeSpace[tempDir.toStdString()] = 0;
        env.drives.freeSpace[wallpaperDir.toStdString()] = 0;
        form->Snapshot();
        EXPECT_EQ(env.drives.freeSpaceQueries, std::vector<std::string>{snapshotsDir.toStdString()});
        EXPECT_TRUE(env.modal.boxes.empty());
    }
}

// freeBytesAvailable survives a failed query, so the outcome follows the last successful one: 1 <<
// 20 lets the next snapshot through, 100 keeps refusing.
TEST_F(Snapshot, AFailedQueryKeepsTheLastFigure) {
    env.drives.freeSpaceFails = true;
    form->Snapshot();
    EXPECT_EQ(env.modal.boxes.size(), 1u) << "nothing measured yet counts as no space";

    env.drives.freeSpaceFails = false;
    form->Snapshot();
    env.drives.freeSpaceFails = true;
    form->Snapshot();
    EXPECT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_EQ(form->freeBytesAvailable, uint64_t(1) << 20);
    // Two of the three snapshots so far went ahead, with two engine calls each.
    EXPECT_EQ(engineCalls().size(), 4);

    env.drives.freeSpaceFails = false;
    env.drives.freeSpace[snapshotsDir.toStdString()] = 100;
    form->Snapshot();
    env.drives.freeSpaceFails = true;
    form->Snapshot();
    EXPECT_EQ(env.modal.boxes.size(), 3u);
}

TEST_F(Snapshot, TheFileTargetEndsAfterTheWait) {
    for (int t : {0, -1}) {
        SCOPED_TRACE(t);
        form->tempImages.setPath(tempDir);
        // A leftover in the list's folder: if the file target did look for a picture, it would
        // find this one and use it up.
        writeJpeg(joinPath(tempDir, "IMG_00001.jpg"), 10, 10);
        target(t);
        form->Snapshot();  // the engine writes nothing: nothing is looked for or shown
        EXPECT_EQ(engineCalls().mid(engineCalls().size() - 2), pressS);
        EXPECT_TRUE(QFile::exists(joinPath(tempDir, "IMG_00001.jpg")));
        EXPECT_EQ(env.clipboard.clears, 0);
        EXPECT_TRUE(env.modal.boxes.empty());
        EXPECT_TRUE(env.desktop.calls.empty());
    }
}

// No sleep hook is set, so the folders hold no picture after the wait. Emptying the clipboard then
// would lose its contents for nothing.
TEST_F(Snapshot, NoPictureAfterTheWaitMeansNothingHappens) {
    for (int t : {1, 2}) {
        SCOPED_TRACE(t);
        target(t);
        form->Snapshot();
        EXPECT_EQ(env.clipboard.clears, 0);
        EXPECT_TRUE(env.desktop.calls.empty());
        EXPECT_TRUE(recorder->writes.empty());
        EXPECT_FALSE(QFile::exists(joinPath(wallpaperDir, "Lumivue-Wallpaper.bmp")));
        EXPECT_TRUE(env.modal.boxes.empty());
    }
}

TEST_F(Snapshot, TheClipboardGetsThePictureAndTheFileGoes) {
    target(1);
    engineWrites("IMG_00001.jpg", 64, 48);
    form->Snapshot();
    EXPECT_EQ(env.clipboard.clears, 1);
    ASSERT_TRUE(env.clipboard.image.has_value());
    EXPECT_EQ(env.clipboard.image->size(), QSize(64, 48));
    EXPECT_FALSE(QFile::exists(joinPath(tempDir, "IMG_00001.jpg")));
}

TEST_F(Snapshot, OfTwoLeftoversTheOneSortingLastRegardlessOfCaseIsUsed) {
    target(1);
    // Byte order would pick "img_a"; ignoring case, "IMG_B" sorts last.
    writeJpeg(joinPath(tempDir, "img_a.jpg"), 10, 10);
    writeJpeg(joinPath(tempDir, "IMG_B.jpg"), 30, 20);
    // The engine writes nothing here, so a picture already in the folder is taken as if it were
    // new. The one used is deleted, the other stays.
    form->Snapshot();
    ASSERT_TRUE(env.clipboard.image.has_value());
    EXPECT_EQ(env.clipboard.image->size(), QSize(30, 20));
    EXPECT_FALSE(QFile::exists(joinPath(tempDir, "IMG_B.jpg")));
    EXPECT_TRUE(QFile::exists(joinPath(tempDir, "img_a.jpg")));
}

// The style's number is written as text, and tiling is on for style 1 alone: style 0 gives 0 and
// 0, style 1 gives 1 and 1, style 2 gives 2 and 0.
TEST_F(Snapshot, EachStyleWritesItsValuesAndSetsTheWallpaper) {
    struct Case {
        int style;
        QByteArray wallpaperStyle, tileWallpaper;
    } cases[] = {{0, "0", "0"}, {1, "1", "1"}, {2, "2", "0"}};
    const QString bitmap = joinPath(wallpaperDir, "Lumivue-Wallpaper.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        recorder->writes.clear();
        env.desktop.calls.clear();
        target(2, c.style);
        engineWrites("IMG_00001.jpg", 64, 48);
        form->Snapshot();
        ASSERT_EQ(recorder->writes.size(), 3u);
        EXPECT_EQ(recorder->writes[0].name, "WallpaperStyle");
        EXPECT_EQ(recorder->writes[1].name, "Wallpaper");
        EXPECT_EQ(recorder->writes[2].name, "TileWallpaper");
        auto v = values();
        EXPECT_EQ(v["WallpaperStyle"], c.wallpaperStyle);
        EXPECT_EQ(v["TileWallpaper"], c.tileWallpaper);
        EXPECT_EQ(v["Wallpaper"], bitmap.toLocal8Bit()) << "no NUL, byte count = length";
        ASSERT_EQ(env.desktop.calls.size(), 1u);
        EXPECT_EQ(env.desktop.calls[0].action, SPI_SETDESKWALLPAPER);
        EXPECT_EQ(env.desktop.calls[0].uiParam, 0u);
        EXPECT_EQ(env.desktop.calls[0].path, bitmap.toStdString());
        // 3 is SPIF_UPDATEINIFILE (1) plus SPIF_SENDCHANGE (2): store the setting and tell the
        // other windows.
        EXPECT_EQ(env.desktop.calls[0].winIni, 3u);
        // The JPEG has to be converted, not just renamed: the reader would not report JPEG data
        // under this name as bmp.
        QImageReader reader(bitmap);
        EXPECT_EQ(reader.format(), "bmp");
        EXPECT_EQ(reader.read().size(), QSize(64, 48));
        EXPECT_FALSE(QFile::exists(joinPath(wallpaperDir, "IMG_00001.jpg")));
        // The values read back from the hive as written.
        HKEY k = 0;
        ASSERT_EQ(env.registry->RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k), ERROR_SUCCESS);
        // The value is stored without a NUL, so the zero-filled buffer supplies the end that
        // QByteArray(buf) looks for.
        char buf[8] = {};
        uint32_t size = sizeof buf, type = 0;
        EXPECT_EQ(env.registry->RegQueryValueExA(k, "TileWallpaper", &type, reinterpret_cast<uint8_t*>(buf), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(QByteArray(buf), c.tileWallpaper);
        env.registry->RegCloseKey(k);
    }
}

TEST_F(Snapshot, ASecondWallpaperReplacesTheBitmap) {
    const QString bitmap = joinPath(wallpaperDir, "Lumivue-Wallpaper.bmp");
    target(2, 2);
    engineWrites("IMG_00001.jpg", 40, 30);
    form->Snapshot();
    engineWrites("IMG_00002.jpg", 64, 48);
    form->Snapshot();
    EXPECT_EQ(QImage(bitmap).size(), QSize(64, 48));
    ASSERT_EQ(env.desktop.calls.size(), 2u);
    EXPECT_EQ(env.desktop.calls[0].path, env.desktop.calls[1].path);
    EXPECT_EQ(recorder->writes.size(), 6u);
    // Three writes per wallpaper put the path at index 1 in the first round and at 1 + 3 = 4 in
    // the second.
    EXPECT_EQ(recorder->writes[1].bytes, recorder->writes[4].bytes);
    EXPECT_EQ(QDir(wallpaperDir).entryList(QDir::Files), QStringList{"Lumivue-Wallpaper.bmp"});
}

TEST_F(Snapshot, WithoutTheDesktopKeyTheBitmapIsSavedButNotApplied) {
    ASSERT_EQ(env.registry->RegDeleteKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop"), ERROR_SUCCESS);
    target(2, 1);
    engineWrites("IMG_00001.jpg");
    form->Snapshot();
    // The picture is converted and the JPEG removed even though the key is missing. What depends
    // on the key, the values and the desktop call, is left out.
    EXPECT_TRUE(QFile::exists(joinPath(wallpaperDir, "Lumivue-Wallpaper.bmp")));
    EXPECT_FALSE(QFile::exists(joinPath(wallpaperDir, "IMG_00001.jpg")));
    EXPECT_TRUE(recorder->writes.empty());
    EXPECT_TRUE(env.desktop.calls.empty());
}

TEST_F(Snapshot, FailuresAfterTheSpaceTestEndSilently) {
    // An engine that rejects the variables: no wait, nothing else.
    stage->failing.insert(QStringLiteral("setVariable"));
    target(1);
    form->Snapshot();
    EXPECT_TRUE(env.process.sleeps.empty());
    stage->failing.clear();

    // A picture that cannot be loaded: the clipboard is already empty, the file stays.
    env.process.onSleep = [this](uint32_t) {
        // This hook also serves the wallpaper round below, since folder() follows the target. The
        // name looks like a picture but the contents do not decode, so loading fails after the
        // file has been found.
        QFile f(joinPath(folder(), "IMG_00001.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not yet a picture");
    };
    form->Snapshot();
    EXPECT_EQ(env.clipboard.clears, 1);
    EXPECT_FALSE(env.clipboard.image.has_value());
    EXPECT_TRUE(QFile::exists(joinPath(tempDir, "IMG_00001.jpg")));
    QFile::remove(joinPath(tempDir, "IMG_00001.jpg"));

    // The same for the wallpaper: no bitmap, no values.
    target(2);
    form->Snapshot();
    EXPECT_FALSE(QFile::exists(joinPath(wallpaperDir, "Lumivue-Wallpaper.bmp")));
    EXPECT_TRUE(QFile::exists(joinPath(wallpaperDir, "IMG_00001.jpg")));
    EXPECT_TRUE(recorder->writes.empty());

    // A style that names no character fails before anything is written.
    QFile::remove(joinPath(wallpaperDir, "IMG_00001.jpg"));
    // 300 fits in the int16_t but lies above 255, the largest one-byte character code. The bitmap
    // is saved before the style is turned into text, so it exists, while the registry and the
    // desktop stay as they were.
    target(2, 300);
    engineWrites("IMG_00001.jpg");
    form->Snapshot();
    EXPECT_TRUE(QFile::exists(joinPath(wallpaperDir, "Lumivue-Wallpaper.bmp")));
    EXPECT_TRUE(recorder->writes.empty());
    EXPECT_TRUE(env.desktop.calls.empty());
    EXPECT_TRUE(env.modal.boxes.empty());
}

TEST_F(Snapshot, OtherTargetsOnlyLookAtTheList) {
    form->tempImages.setPath(tempDir);
    // target() would set no path for 3, which is why the list is pointed at the folder by hand
    // above.
    snapshotTarget = 3;
    engineWrites("IMG_00001.jpg");
    form->Snapshot();
    EXPECT_TRUE(QFile::exists(joinPath(tempDir, "IMG_00001.jpg")));
    EXPECT_EQ(env.clipboard.clears, 0);
    EXPECT_TRUE(env.desktop.calls.empty());
}

}  // namespace
