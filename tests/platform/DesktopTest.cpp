// The wallpaper through the desktop's background setting (a private keyfile GSettings
// backend), the disc tray's MCI layer against a drive table, and the pictures.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <map>
#include <optional>

#include "fakes/TestSupport.h"
#include "fakes/FakePlatform.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/Registry.h"

using namespace lv;

namespace {

// Just the one key the wallpaper reads its style from.
class DesktopKeyRegistry : public IRegistry {
public:
    // Set to false, the open fails as it does when the key was never created.
    bool keyExists = true;
    std::map<std::string, std::string> values;
    // The one handle this registry gives out; a query with another handle finds nothing.
    static constexpr HKEY kKey = 0x4711;

    long RegOpenKeyA(HKEY root, const std::string& subKey, HKEY* result) override {
        // The subkey has to match exactly, case included.
        if (root != HKEY_CURRENT_USER || subKey != "Control Panel\\Desktop" || !keyExists) return ERROR_FILE_NOT_FOUND;
        *result = kKey;
        return ERROR_SUCCESS;
    }
    // The options and access arguments play no part, so both ways of opening behave alike.
    long RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t, uint32_t, HKEY* result) override {
        return RegOpenKeyA(root, subKey, result);
    }
    // This and the other writing calls are refused, so the wallpaper code has to manage by reading
    // alone.
    long RegCreateKeyA(HKEY, const std::string&, HKEY*) override { return ERROR_ACCESS_DENIED; }
    // Follows the size protocol of the real call: the caller passes the buffer's size and gets
    // back the bytes used or needed. size must not be null, and data has to point to a buffer
    // whenever the size given is large enough; type may be null.
    long RegQueryValueExA(HKEY key, const std::string& name, uint32_t* type, uint8_t* data, uint32_t* size) override {
        auto it = values.find(name);
        if (key != kKey || it == values.end()) return ERROR_FILE_NOT_FOUND;
        if (type) *type = REG_SZ;
        // Counts the terminating zero, so the value "0" needs 2 bytes.
        const uint32_t need = static_cast<uint32_t>(it->second.size() + 1);
        // Nothing is copied into a buffer that is too small; the caller learns the needed size and
        // can ask again.
        if (*size < need) {
            *size = need;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, it->second.c_str(), need);
        *size = need;
        return ERROR_SUCCESS;
    }
    long RegSetValueExA(HKEY, const std::string&, uint32_t, uint32_t, const uint8_t*, uint32_t) override {
        return ERROR_ACCESS_DENIED;
    }
    long RegDeleteKeyA(HKEY, const std::string&) override { return ERROR_ACCESS_DENIED; }
    long RegDeleteValueA(HKEY, const std::string&) override { return ERROR_ACCESS_DENIED; }
    long RegCloseKey(HKEY) override { return ERROR_SUCCESS; }
};

class Wallpaper : public ::testing::Test {
protected:
    // The environment has to be in place before a gsettings process starts, since child processes
    // inherit it. The keyfile backend then writes below the temporary configuration folder,
    // leaving the desktop settings of the account running the tests alone.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
        env.set("GSETTINGS_BACKEND", "keyfile");
        desktop = makeLinuxDesktop(registry);
    }
    // Reads the value back in a separate process, so it sees what was really stored. The answer is
    // in gsettings' own notation, with quotes around texts, and is empty if the tool cannot run.
    QString get(const QString& key) {
        QProcess p;
        p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // An empty result also stands for a missing file, which is how the tests below recognise that
    // nothing was written.
    QString keyfile() const {
        QFile f(home.filePath(".config/glib-2.0/settings/keyfile"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir home;
    lv::testsupport::EnvGuard env;
    DesktopKeyRegistry registry;
    // Declared after registry, so it is destroyed before the registry it reads from.
    std::unique_ptr<IDesktop> desktop;
};

TEST_F(Wallpaper, TheBackgroundSettingGetsThePictureAndTheStyle) {
    // The picture is never created: only the setting is tested. The blank in the path has to
    // arrive as %20 in the URI.
    const QString path = home.filePath("Local AppData/Microsoft/Lumivue-Wallpaper.bmp");
    const QString uri = QStringLiteral("'%1'").arg(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
    // A tile value of 1 gives 'wallpaper' whatever the style says, as the last row shows with
    // style 0. Without tiling, 0 means centred and 2 stretched.
    struct Case {
        const char* style;
        const char* tile;
        const char* options;
    } cases[] = {{"0", "0", "'centered'"}, {"1", "1", "'wallpaper'"}, {"2", "0", "'stretched'"}, {"0", "1", "'wallpaper'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Replaced after the desktop object was made, so the style has to be read anew on each
        // call.
        registry.values = {{"WallpaperStyle", c.style}, {"TileWallpaper", c.tile}, {"Wallpaper", path.toStdString()}};
        EXPECT_NE(desktop->SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, path.toStdString(),
                                                 SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE),
                  0);
        EXPECT_EQ(get("picture-uri"), uri);
        // The dark colour scheme has a picture key of its own, so both must change or the old
        // picture would stay in one of the schemes.
        EXPECT_EQ(get("picture-uri-dark"), uri);
        EXPECT_EQ(get("picture-options"), QString::fromLatin1(c.options));
    }
    EXPECT_TRUE(keyfile().contains(QStringLiteral("[org/gnome/desktop/background]")));
    EXPECT_TRUE(keyfile().contains(QStringLiteral("picture-uri=") + uri));
}

TEST_F(Wallpaper, NamesWithQuotesAndBlanksStayOneValue) {
    const QString path = home.filePath("it's a \"test\" \\ folder/Lumivue-Wallpaper.bmp");
    registry.keyExists = false;  // no style recorded: centred
    ASSERT_NE(desktop->SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, path.toStdString(), 3), 0);
    // Takes off the quote character gsettings prints at either end, then decodes the URI. Getting
    // the same path back shows that the quotes, blanks and backslash did not split or alter the
    // value.
    EXPECT_EQ(QUrl(get("picture-uri").mid(1).chopped(1)).toLocalFile(), path);
    EXPECT_EQ(get("picture-options"), QStringLiteral("'centered'"));
}

TEST_F(Wallpaper, WithoutTheDesktopSettingNothingChanges) {
    QTemporaryDir noSchemas;
    // GLib looks for compiled schemas in both places, so both point to an empty folder. The call
    // then has to report 0 and not claim a change.
    env.set("XDG_DATA_DIRS", noSchemas.path().toUtf8());
    env.set("GSETTINGS_SCHEMA_DIR", noSchemas.path().toUtf8());
    EXPECT_EQ(desktop->SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, "/tmp/x.bmp", 3), 0);
    EXPECT_TRUE(keyfile().isEmpty());
}

TEST_F(Wallpaper, OtherActionsAndAnEmptyPathDoNothing) {
    // An empty path is refused rather than taken as a request to remove the wallpaper.
    EXPECT_EQ(desktop->SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, "", 3), 0);
    EXPECT_EQ(desktop->SystemParametersInfoA(21, 0, "/tmp/x.bmp", 3), 0);
    EXPECT_TRUE(keyfile().isEmpty());
}

// The tray.
class Mci : public ::testing::Test {
protected:
    // D: has an ordinary file as its device and E: a path that does not exist. Both are video
    // discs in the drive table, so a refusal has to come from looking at the device itself.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        image = dir.filePath("film.iso");
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\0'));
        drives.insertVideoDisc('D', "FILM");
        drives.drives['D'].device = image.toStdString();
        drives.insertVideoDisc('E', "GONE");
        drives.drives['E'].device = dir.filePath("missing").toStdString();
        mci = makeLinuxMci(drives);
    }
    // Hands back the id from the parameter block even when the open fails, so that tests can check
    // that it stayed 0.
    uint32_t open(const std::string& element, uint32_t* id, const std::string& type = "cdaudio") {
        MCI_OPEN_PARMS p;
        p.lpstrDeviceType = type;
        p.lpstrElementName = element;
        const uint32_t rc = mci->mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE, &p);
        *id = p.wDeviceID;
        return rc;
    }
    QTemporaryDir dir;
    QString image;
    fakes::FakeDrives drives;
    std::unique_ptr<IMci> mci;
};

TEST_F(Mci, OnlyADrivesBlockDeviceOpens) {
    struct Case {
        const char* element;
        const char* type;
    } cases[] = {
        {"D:", "cdaudio"},  // a disc image has no tray
        {"E:", "cdaudio"},  // the device is missing
        {"F:", "cdaudio"},  // no such drive
        {"C:", "cdaudio"},  // not an optical drive
        {":", "cdaudio"},   // no drive chosen yet
        {"", "cdaudio"},
        {"D:", "waveaudio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        uint32_t id = 0;
        EXPECT_NE(open(c.element, &id, c.type), 0u);
        EXPECT_EQ(id, 0u);
    }
    // Without a parameter block there is no element to open and nowhere to put the id, so the
    // command has to fail.
    EXPECT_NE(mci->mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, nullptr), 0u);
}

TEST_F(Mci, CommandsToADeviceNotOpenFail) {
    MCI_GENERIC_PARMS g;
    EXPECT_NE(mci->mciSendCommandA(1, MCI_SET, MCI_SET_DOOR_OPEN, nullptr), 0u);
    EXPECT_NE(mci->mciSendCommandA(1, MCI_CLOSE, 0, &g), 0u);
    // A command number the layer does not know fails too, instead of being passed over.
    EXPECT_NE(mci->mciSendCommandA(1, 0x0999, 0, nullptr), 0u);
}

TEST_F(Mci, ABlockDeviceOpensWithSmallIdsAndCloses) {
    // Any block device we may open read-only will do; nothing is sent to its door.
    QString device;
    // Device nodes are neither files nor folders to QDir and are listed only with the System
    // filter.
    for (const QString& name : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("loop[0-9]*")}, QDir::System)) {
        QFile f(QStringLiteral("/dev/") + name);
        if (f.open(QIODevice::ReadOnly)) {
            device = f.fileName();
            break;
        }
    }
    // Without a loop device, or without the right to read one, the test cannot say anything and is
    // skipped rather than failed.
    if (device.isEmpty()) GTEST_SKIP() << "no block device to open";
    drives.drives['D'].device = device.toStdString();
    uint32_t first = 0, second = 0, again = 0;
    ASSERT_EQ(open("D:", &first), 0u);
    // The same drive in lower case opens a second time and gets an id of its own.
    ASSERT_EQ(open("d:", &second), 0u);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // Opening and closing at once contradict each other, and the next line asks for neither. Both
    // fail, so the device's door is left alone.
    EXPECT_NE(mci->mciSendCommandA(first, MCI_SET, MCI_SET_DOOR_OPEN | MCI_SET_DOOR_CLOSED, nullptr), 0u);
    EXPECT_NE(mci->mciSendCommandA(first, MCI_SET, 0, nullptr), 0u);
    MCI_GENERIC_PARMS g;
    EXPECT_EQ(mci->mciSendCommandA(first, MCI_CLOSE, 0, &g), 0u);
    EXPECT_NE(mci->mciSendCommandA(first, MCI_CLOSE, 0, &g), 0u);
    ASSERT_EQ(open("D:", &again), 0u);
    // Id 1 is free again after its close while 2 is still open, so the lowest free number is given
    // out and not the next higher one.
    EXPECT_EQ(again, 1u);
    mci->mciSendCommandA(again, MCI_CLOSE, 0, &g);
    // The second id has been open since the start; both are closed so that no open device is left
    // behind.
    mci->mciSendCommandA(second, MCI_CLOSE, 0, &g);
}

// Pictures.
TEST(Picture, LoadsAJpegAndSavesAWindowsBitmapInItsPlace) {
    QTemporaryDir dir;
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::red);
    ASSERT_TRUE(frame.save(dir.filePath("IMG_1.jpg"), "JPEG"));
    const QImage loaded = LoadPicture(dir.filePath("IMG_1.jpg"));
    EXPECT_EQ(loaded.size(), QSize(64, 48));

    const QString bmp = dir.filePath("Lumivue-Wallpaper.bmp");
    QImage old(8, 8, QImage::Format_RGB32);
    old.fill(Qt::blue);
    SavePictureAsBitmap(old, bmp);
    // Overwrites the 8 by 8 picture already stored under this name. The size read back below has
    // to be that of the new one.
    SavePictureAsBitmap(loaded, bmp);
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Checks the file's signature, because QImage recognises a format by content and would also
    // load a JPEG named .bmp.
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    f.close();
    EXPECT_EQ(QImage(bmp).size(), QSize(64, 48));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}

TEST(Picture, FailuresCarryTheirNumbers) {
    QTemporaryDir dir;
    QFile f(dir.filePath("IMG_1.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half a picture");
    f.close();
    // Content that is not a picture and a file that is missing end in the same failure, 481.
    for (const QString& path : {dir.filePath("IMG_1.jpg"), dir.filePath("missing.jpg")}) {
        try {
            LoadPicture(path);
            ADD_FAILURE() << "loaded " << path.toStdString();
        } catch (const RuntimeFailure& e) {
            EXPECT_EQ(e.number(), 481);
        }
    }
    QImage frame(4, 4, QImage::Format_RGB32);
    frame.fill(Qt::red);
    try {
        // The folders on the way are not created; the save fails with 75, the number for a path
        // error.
        SavePictureAsBitmap(frame, dir.filePath("no/such/folder/x.bmp"));
        ADD_FAILURE() << "saved";
    } catch (const RuntimeFailure& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

TEST(Clipboard, HoldsThePictureUntilCleared) {
    auto clipboard = makeQtClipboard();
    QImage frame(32, 24, QImage::Format_RGB32);
    frame.fill(Qt::green);
    clipboard->SetImage(frame);
    // Reads through Qt's own clipboard, so the picture has to have reached the application's
    // clipboard and not just the wrapper.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(32, 24));
    clipboard->Clear();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

}  // namespace
