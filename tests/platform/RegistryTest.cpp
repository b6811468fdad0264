/*
 * Drives the registry built by makeHiveRegistry through its Windows-style calls and checks return
 * codes, reported sizes, key lookup, handle lifetime and, where a test passes a path, the hive
 * file on disk. A test opens or creates a key, works through the handle and closes it; readSz and
 * query wrap those steps so that plain text can be compared. Each test builds its own registry,
 * and persistence is shown by letting one go out of scope and building a second on the same path.
 * The environment is the one input outside the registry, and the last test sets it before asking
 * for the shell folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "RegistryTestSupport.h"
#include "platform/Registry.h"
#include "fakes/TestSupport.h"

using namespace lv;
using namespace lv::registrytest;
using lv::testsupport::EnvGuard;

namespace {

// Serves as an ordinary key in the size test and, in the last test, as the key whose missing
// values are answered from the XDG folders.
const std::string kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// A new hive already has this key, so opening it shows that the default content was filled in,
// also after a broken file was set aside.
const std::string kEventKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\EventHandlers\\"
    "PlayDVDMovieOnArrival";

// Reads a value the way the program does: into a buffer of a given size.
struct Read {
    long rc;
    // Stays 0 unless the call fills it in.
    uint32_t type;
    // Capacity on the way in, byte count on the way out. After ERROR_MORE_DATA it holds the size
    // needed, the NUL included.
    uint32_t size;
    std::string text;  // up to the first NUL
};
// Meant for text values: the text is taken up to the first NUL, which the registry supplies on
// reading. The buffer has one byte more than the capacity told to the registry, so there is a real
// address to pass even for a capacity of 0.
Read query(IRegistry& reg, HKEY key, const std::string& name, uint32_t capacity = 255) {
    std::vector<uint8_t> buf(capacity + 1, 0xEE);
    Read r{};
    r.size = capacity;
    r.rc = reg.RegQueryValueExA(key, name, &r.type, buf.data(), &r.size);
    // After a failure the text stays empty, so rc is what tells a missing value from an empty one.
    if (r.rc == ERROR_SUCCESS) r.text.assign(reinterpret_cast<const char*>(buf.data()));
    return r;
}

// Gives nullopt both when the key does not open and when the value cannot be read, while a stored
// empty text comes back as an empty string. The 4096-byte capacity leaves room for 4095 characters
// and the NUL.
std::optional<std::string> readSz(IRegistry& reg, HKEY root, const std::string& path,
                                  const std::string& name) {
    HKEY k = 0;
    if (reg.RegOpenKeyExA(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    Read r = query(reg, k, name, 4096);
    // Closed before the result is looked at, so a failed read leaves no handle open.
    reg.RegCloseKey(k);
    if (r.rc != ERROR_SUCCESS) return std::nullopt;
    return r.text;
}

// A file that does not open reads as empty, so callers that care about the difference test for
// existence separately.
QByteArray fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Registry, TextValuesKeepTheirByteCountAndReadBackWithOneNul) {
    auto reg = makeHiveRegistry(QString());
    HKEY k = 0;
    ASSERT_EQ(reg->RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Test", &k), ERROR_SUCCESS);
    ASSERT_EQ(setSz(*reg, k, "Action", "Play DVD"), ERROR_SUCCESS);
    ASSERT_EQ(setSz(*reg, k, "Empty", ""), ERROR_SUCCESS);

    // A null data pointer asks for type and size alone, which is why a size of 0 going in is no
    // error here.
    uint32_t type = 0, size = 0;
    ASSERT_EQ(reg->RegQueryValueExA(k, "Action", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 9u);  // 8 bytes stored, the NUL added on reading

    Read r = query(*reg, k, "Action");
    EXPECT_EQ(r.rc, ERROR_SUCCESS);
    EXPECT_EQ(r.text, "Play DVD");
    EXPECT_EQ(r.size, 9u);

    // An empty text still needs one byte for its NUL: capacity 1 is just enough, capacity 0 fails
    // but reports the 1 that is needed.
    r = query(*reg, k, "Empty", 1);
    EXPECT_EQ(r.rc, ERROR_SUCCESS);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.size, 1u);
    r = query(*reg, k, "Empty", 0);
    EXPECT_EQ(r.rc, ERROR_MORE_DATA);
    EXPECT_EQ(r.size, 1u);

    // Text handed over with its NUL is stored as given and gets no second one.
    const char withNul[] = "abc";
    // The count of 4 covers three letters and the NUL from the array, and the size read back stays
    // 4 rather than growing to 5.
    reg->RegSetValueExA(k, "WithNul", 0, REG_SZ, reinterpret_cast<const uint8_t*>(withNul), 4);
    ASSERT_EQ(reg->RegQueryValueExA(k, "WithNul", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);

    // Other types come back byte for byte, NULs and all.
    const uint8_t raw[] = {0, 1, 2, '\n', 0};
    reg->RegSetValueExA(k, "Raw", 0, 3, raw, sizeof raw);
    uint8_t back[8] = {};
    // The last query left 4 in size. It has to be set to the buffer's capacity again, or the five
    // bytes would not fit.
    size = sizeof back;
    ASSERT_EQ(reg->RegQueryValueExA(k, "Raw", &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 3u);
    // Five bytes in, five out: the NUL is added for text only.
    ASSERT_EQ(size, sizeof raw);
    EXPECT_EQ(std::memcmp(back, raw, sizeof raw), 0);

    // The default value is the one without a name.
    setSz(*reg, k, "", "PlayWithLumivue");
    EXPECT_EQ(query(*reg, k, "").text, "PlayWithLumivue");
    EXPECT_EQ(query(*reg, k, "Missing").rc, ERROR_FILE_NOT_FOUND);
    reg->RegCloseKey(k);
}

TEST(Registry, ValueMustFitWithItsNul) {
    auto reg = makeHiveRegistry(QString());
    HKEY k = 0;
    reg->RegCreateKeyA(HKEY_CURRENT_USER, kShellFolders, &k);
    struct Case {
        size_t length;
        long rc;
        uint32_t size;
    };
    // The buffer takes 255 bytes, so the border lies between 254 characters (254 + 1 = 255, fits)
    // and 255 characters (256, refused).
    for (const Case& c : {Case{0, ERROR_SUCCESS, 1}, Case{253, ERROR_SUCCESS, 254},
                          Case{254, ERROR_SUCCESS, 255}, Case{255, ERROR_MORE_DATA, 256},
                          Case{300, ERROR_MORE_DATA, 301}}) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        setSz(*reg, k, "Desktop", text);
        // The filler differs from both 'x' and NUL, so a terminator found at buf[length] must have
        // been written by the call, and an untouched first byte shows that nothing was.
        std::vector<uint8_t> buf(255, 0xEE);
        uint32_t size = 255, type = 0;
        EXPECT_EQ(reg->RegQueryValueExA(k, "Desktop", &type, buf.data(), &size), c.rc);
        // The size is reported on failure too: 300 characters give 301, which a caller can use to
        // allocate and ask again.
        EXPECT_EQ(size, c.size);
        if (c.rc == ERROR_SUCCESS) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), c.length), text);
            EXPECT_EQ(buf[c.length], 0);
        } else {
            EXPECT_EQ(buf[0], 0xEE) << "a failed read writes nothing";
        }
    }
    reg->RegCloseKey(k);
}

TEST(Registry, KeysAndValueNamesIgnoreCase) {
    QTemporaryDir dir;
    // This test needs a real file, since the spelling a key was first created with is checked in
    // the hive's text.
    const QString path = dir.filePath("registry.hive");
    auto reg = makeHiveRegistry(path);
    HKEY k = 0;
    ASSERT_EQ(reg->RegCreateKeyA(HKEY_CLASSES_ROOT, "PlayWithTeskLumivue\\Shell\\Play", &k), ERROR_SUCCESS);
    setSz(*reg, k, "InvokeVerb", "Play");
    reg->RegCloseKey(k);

    EXPECT_EQ(readSz(*reg, HKEY_CLASSES_ROOT, "playwithtesklumivue\\SHELL\\play", "INVOKEVERB"), "Play");
    // Creating it again in other letters opens the same key and keeps the first spelling.
    ASSERT_EQ(reg->RegCreateKeyA(HKEY_CLASSES_ROOT, "PLAYWITHTESKLUMIVUE\\shell\\PLAY", &k), ERROR_SUCCESS);
    // Another spelling of the value name replaces the existing value instead of adding a second
    // one, so the read under the first spelling below gives the new text.
    setSz(*reg, k, "invokeverb", "Open");
    reg->RegCloseKey(k);
    EXPECT_EQ(readSz(*reg, HKEY_CLASSES_ROOT, "PlayWithTeskLumivue\\Shell\\Play", "InvokeVerb"), "Open");
    // Read while the registry is still alive: a change is on disk by the time the call returns,
    // not only at destruction.
    const QByteArray text = fileText(path);
    EXPECT_TRUE(text.contains("[HKEY_CLASSES_ROOT\\PlayWithTeskLumivue\\Shell\\Play]")) << text.constData();
    EXPECT_FALSE(text.contains("PLAYWITHTESKLUMIVUE"));
    // The roots are distinct.
    EXPECT_FALSE(opens(*reg, HKEY_CURRENT_USER, "PlayWithTeskLumivue"));
}

TEST(Registry, OpenFindsOnlyExistingKeysCreateMakesTheMissingOnes) {
    auto reg = makeHiveRegistry(QString());
    // Starts at a nonzero number so that the 0 seen after the failed open must come from the call,
    // which clears the handle.
    HKEY k = 123;
    EXPECT_EQ(reg->RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\A\\B", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(reg->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\A\\B", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    // One call makes the whole chain, Software\\A as well as the B below it; both are opened
    // separately afterwards.
    ASSERT_EQ(reg->RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\A\\B", &k), ERROR_SUCCESS);
    EXPECT_NE(k, 0);
    reg->RegCloseKey(k);
    EXPECT_TRUE(opens(*reg, HKEY_LOCAL_MACHINE, "Software\\A"));
    EXPECT_TRUE(opens(*reg, HKEY_LOCAL_MACHINE, "Software\\A\\B"));
    // A subkey opened from an open key.
    HKEY a = 0, b = 0;
    ASSERT_EQ(reg->RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\A", &a), ERROR_SUCCESS);
    // The path is taken relative to the handle given, so "B" here means Software\\A\\B.
    EXPECT_EQ(reg->RegOpenKeyA(a, "B", &b), ERROR_SUCCESS);
    reg->RegCloseKey(b);
    reg->RegCloseKey(a);
}

TEST(Registry, DeleteKeyOnlyWithoutSubkeys) {
    auto reg = makeHiveRegistry(QString());
    HKEY k = 0;
    reg->RegCreateKeyA(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue\\command", &k);
    setSz(*reg, k, "", "cmd");

    // Refused because the command key lies below it, and the refusal must leave that subkey in
    // place.
    EXPECT_NE(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"), ERROR_SUCCESS);
    EXPECT_TRUE(opens(*reg, HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue\\command"));
    EXPECT_EQ(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, "DVD\\shell\\Nothing"), ERROR_FILE_NOT_FOUND);
    // An empty path names the root itself, which cannot be deleted.
    EXPECT_NE(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_SUCCESS);

    // The deepest key has no subkeys and goes, found here under a different spelling; its stored
    // default value does not stand in the way.
    EXPECT_EQ(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, "dvd\\SHELL\\playwithlumivue\\Command"), ERROR_SUCCESS);
    EXPECT_FALSE(opens(*reg, HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue\\command"));
    // The handle still open on the deleted key no longer reaches it.
    EXPECT_NE(query(*reg, k, "").rc, ERROR_SUCCESS);
    EXPECT_NE(setSz(*reg, k, "", "again"), ERROR_SUCCESS);
    // The handle outlives its key: reads and writes through it fail, yet it still has to be closed
    // and closes normally.
    EXPECT_EQ(reg->RegCloseKey(k), ERROR_SUCCESS);
    // With its subkey gone the parent can be deleted, and a second try reports it as not found.
    EXPECT_EQ(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"), ERROR_SUCCESS);
    EXPECT_EQ(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"), ERROR_FILE_NOT_FOUND);
    // Deleting a key leaves its parents alone, even when they end up empty.
    EXPECT_TRUE(opens(*reg, HKEY_CLASSES_ROOT, "DVD\\shell"));

    reg->RegOpenKeyA(HKEY_CLASSES_ROOT, "DVD\\shell", &k);
    setSz(*reg, k, "", "play");
    // The empty name removes the default value. The key itself stays, so the later calls report a
    // missing value, not a bad handle.
    EXPECT_EQ(reg->RegDeleteValueA(k, ""), ERROR_SUCCESS);
    EXPECT_EQ(reg->RegDeleteValueA(k, ""), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(query(*reg, k, "").rc, ERROR_FILE_NOT_FOUND);
    reg->RegCloseKey(k);
}

TEST(Registry, ClosedOrUnknownHandlesAreInvalid) {
    auto reg = makeHiveRegistry(QString());
    HKEY k = 0, sub = 0;
    reg->RegCreateKeyA(HKEY_CURRENT_USER, "Software\\X", &k);
    ASSERT_EQ(reg->RegCloseKey(k), ERROR_SUCCESS);
    // k keeps its number after the close but no longer stands for a key, so it must fare the same
    // as zero and as a number not handed out here.
    for (HKEY bad : {k, HKEY(0), HKEY(12345)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(reg->RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(query(*reg, bad, "v").rc, ERROR_INVALID_HANDLE);
        EXPECT_EQ(setSz(*reg, bad, "v", "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(reg->RegDeleteValueA(bad, "v"), ERROR_INVALID_HANDLE);
        // Even an empty path, with nothing to look up, is refused when the handle is bad.
        EXPECT_EQ(reg->RegOpenKeyA(bad, "", &sub), ERROR_INVALID_HANDLE);
        EXPECT_EQ(reg->RegCreateKeyA(bad, "Y", &sub), ERROR_INVALID_HANDLE);
        EXPECT_EQ(reg->RegDeleteKeyA(bad, "Y"), ERROR_INVALID_HANDLE);
    }
}

TEST(Registry, NewHiveHoldsWhatAFreshSystemHolds) {
    auto reg = makeHiveRegistry(QString());
    EXPECT_TRUE(opens(*reg, HKEY_LOCAL_MACHINE, kEventKey));
    EXPECT_TRUE(opens(*reg, HKEY_CLASSES_ROOT, "DVD\\shell"));
    EXPECT_TRUE(opens(*reg, HKEY_CURRENT_USER, "Control Panel\\Desktop"));
    EXPECT_TRUE(opens(*reg, HKEY_CURRENT_USER, kShellFolders));
    // The event key is part of the default content, this handler is not: it has to be absent until
    // something creates it.
    EXPECT_FALSE(opens(*reg, HKEY_LOCAL_MACHINE,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\"
                       "Handlers\\LumivueDVDMovieOnArrival"));
}

TEST(Registry, HiveFileSurvivesAndIsReplacedWholeOnEveryChange) {
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so making the hive has to create it as well.
    const QString path = dir.filePath("sub/registry.hive");
    {
        auto reg = makeHiveRegistry(path);
        ASSERT_TRUE(QFile::exists(path)) << "a new hive is written at once";
        HKEY k = 0;
        reg->RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &k);
        setSz(*reg, k, "Wallpaper", "/home/u/.local/share/Microsoft/Lumivue-Wallpaper.bmp");
        setSz(*reg, k, "TileWallpaper", "0");

        // Just one change may come between the two stat calls. The old file still holds its inode
        // while the new one is written, so the numbers must differ; after a second change a freed
        // inode could be used again.
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        setSz(*reg, k, "WallpaperStyle", "2");
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_NE(before.st_ino, after.st_ino) << "written to a new file and renamed over the old";
        reg->RegCloseKey(k);

        // Names and data that could break a line survive.
        reg->RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Odd [key] = \"x\" %20 \xc3\x9c", &k);
        // Five bytes without a closing NUL but with one in the middle, next to both kinds of line
        // end.
        const uint8_t bytes[] = {'a', '\n', 0, '\r', 'b'};
        reg->RegSetValueExA(k, "name \"with\" = and\nnewline", 0, REG_SZ, bytes, sizeof bytes);
        // Registry text files commonly write the default value as @, so a value really named that
        // must come back under its own name.
        setSz(*reg, k, "@", "at");
        reg->RegCloseKey(k);
        // A key without values has to be written too, or it would be lost on loading.
        reg->RegCreateKeyA(HKEY_CLASSES_ROOT, "Empty\\Key", &k);
        reg->RegCloseKey(k);
        // Removes a key of the default content, so the second registry below can show whether
        // loading puts it back.
        EXPECT_EQ(reg->RegDeleteKeyA(HKEY_CLASSES_ROOT, "DVD\\shell"), ERROR_SUCCESS);
    }
    const QStringList left = QDir(dir.filePath("sub")).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"registry.hive"}) << "no temporary files are left behind";

    auto reg = makeHiveRegistry(path);
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, "control panel\\desktop", "wallpaperstyle"), "2");
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper"),
              "/home/u/.local/share/Microsoft/Lumivue-Wallpaper.bmp");
    EXPECT_TRUE(opens(*reg, HKEY_CLASSES_ROOT, "Empty\\Key"));
    EXPECT_FALSE(opens(*reg, HKEY_CLASSES_ROOT, "DVD\\shell")) << "a loaded hive is not refilled";
    EXPECT_EQ(readSz(*reg, HKEY_LOCAL_MACHINE, "Software\\Odd [key] = \"x\" %20 \xc3\x9c", "@"), "at");
    HKEY k = 0;
    // Only the ASCII letters change case here; the bytes of the last letter are the same as when
    // the key was created.
    ASSERT_EQ(reg->RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\ODD [KEY] = \"X\" %20 \xc3\x9c", &k), ERROR_SUCCESS);
    uint8_t back[16] = {};
    uint32_t size = sizeof back, type = 0;
    ASSERT_EQ(reg->RegQueryValueExA(k, "name \"with\" = and\nnewline", &type, back, &size), ERROR_SUCCESS);
    // Five stored bytes and the added NUL; the NUL in the middle does not cut the value short.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(back, "a\n\0\rb\0", 6), 0);
    reg->RegCloseKey(k);
}

TEST(Registry, UnreadableHiveIsKeptAsideAndANewOneStarted) {
    // The first entry needs its length, 2 + 7 = 9, because a plain literal would end at its
    // leading NUL. The entries that begin with the header line go wrong after it, so the parser
    // has to notice the fault in the line itself. An empty file counts as unreadable too.
    const std::vector<QByteArray> broken = {
        QByteArray("\x00\x01garbage", 9),
        "; Lumivue registry hive 1\n\"Orphan\"=1:41\n",                        // value before any key
        "; Lumivue registry hive 1\n[HKEY_NOWHERE\\X]\n",                      // unknown root
        "; Lumivue registry hive 1\n[HKEY_CURRENT_USER\\X]\n\"A\"=1:4g\n",     // bad hex
        "; Lumivue registry hive 1\n[HKEY_CURRENT_USER\\X]\n\"A\"=sz:41\n",    // bad type
        "; Lumivue registry hive 1\n[HKEY_CURRENT_USER\\X\n",                  // unclosed key
        "; Lumivue registry hive 1\n[HKEY_CURRENT_USER\\X]\n\"A%2\"=1:41\n",   // bad escape
        "",
    };
    for (const QByteArray& content : broken) {
        SCOPED_TRACE(content.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.hive");
        {
            // The inner scope closes the file, so the content is on disk before the registry reads
            // it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto reg = makeHiveRegistry(path);
        ASSERT_NE(reg, nullptr);
        EXPECT_TRUE(opens(*reg, HKEY_LOCAL_MACHINE, kEventKey));
        // In several entries this key stands before the faulty line. It must not survive: a broken
        // hive is dropped as a whole, not loaded up to the fault.
        EXPECT_FALSE(opens(*reg, HKEY_CURRENT_USER, "X"));
        // The end of the name varies, so the file is found by pattern; exactly one copy may be
        // there.
        const QStringList aside = QDir(dir.path()).entryList({"registry.hive.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(fileText(dir.filePath(aside[0])), content) << "the old file is kept as it was";
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(fileText(path).startsWith("; Lumivue registry hive 1\n"));
    }
}

TEST(Registry, ShellFoldersComeFromTheXdgUserDirs) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString config = dir.filePath("config");
    // Only the config folder is made, because a file is written into it later. The home folder
    // stays absent, and the paths are answered all the same.
    QDir().mkpath(config);
    EnvGuard env;
    env.set("HOME", home);
    env.set("XDG_CONFIG_HOME", config);
    env.unset("XDG_DATA_HOME");
    env.unset("XDG_DESKTOP_DIR");

    // This one registry is kept while the file and the variables change below. The new answers
    // show that the folders are worked out when asked for, not when the registry is made.
    auto reg = makeHiveRegistry(QString());
    // No user-dirs file: the desktop is ~/Desktop, the data folder ~/.local/share.
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "Desktop"), (home + "/Desktop").toStdString());
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "Local AppData"),
              (home + "/.local/share").toStdString());

    {
        QFile f(config + "/user-dirs.dirs");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The parser has to skip the comment and the other folder, put the home path in for $HOME
        // and undo the escaped quotes, so \\"neu\\" in the file becomes "neu" in the value.
        f.write("# written by xdg-user-dirs-update\n"
                "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch \\\"neu\\\"\"\n");
    }
    env.set("XDG_DATA_HOME", dir.filePath("data"));
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "desktop"),
              (home + "/Schreibtisch \"neu\"").toStdString());
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "LOCAL APPDATA"),
              dir.filePath("data").toStdString());
    // Nothing stored and no folder supplied for this name, so it is simply missing.
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "Personal"), std::nullopt);

    // A value stored in the hive wins over the XDG folders.
    HKEY k = 0;
    ASSERT_EQ(reg->RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, &k), ERROR_SUCCESS);
    setSz(*reg, k, "Desktop", "/srv/desk");
    reg->RegCloseKey(k);
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "Desktop"), "/srv/desk");
    // The stored value takes over for its own name alone; its neighbour still follows the
    // environment.
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, kShellFolders, "Local AppData"),
              dir.filePath("data").toStdString());
    // Only that key answers them.
    EXPECT_EQ(readSz(*reg, HKEY_CURRENT_USER, "Control Panel\\Desktop", "Desktop"), std::nullopt);

    // The hive's own place follows XDG_CONFIG_HOME, else ~/.config.
    EXPECT_EQ(defaultHivePath(), config + "/Lumivue/registry.hive");
    env.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultHivePath(), home + "/.config/Lumivue/registry.hive");
}
