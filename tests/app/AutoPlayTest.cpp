// The AutoPlay registration: the registry entries byte for byte and in order, the skips,
// and the desktop's default handler for video DVDs.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>
#include <set>
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"
#include "fakes/SmallFileSystem.h"

using namespace lv;
using namespace lv::optionstest;

namespace {

// Drives RegisterAutoPlay, directly or through the options dialog's OK button, and compares what
// it leaves behind with the expected registry keys, call log and desktop files. The fixture seeds
// the keys of a fresh system and swaps the registry service for an in-memory one before each test,
// so a test that needs another starting state edits those keys before it registers. Lookups go
// through lower(), because the maps hold lower-case paths and value names. The later fixture adds
// environment variables that move the desktop entry and mimeapps.list into the test's own folder,
// so both sides of one registration can be checked together.
std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and plain char may be signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// An in-memory registry that records every call: keys by root and lower-case path.
class RecordingRegistry : public IRegistry {
public:
    // Holds the bytes exactly as passed, so a terminating NUL counted in the size would show up as
    // one more byte. The defaulted comparison lets tests compare whole key maps with EXPECT_EQ.
    struct Value {
        uint32_t type;
        std::string bytes;
        bool operator==(const Value&) const = default;
    };
    using Key = std::pair<HKEY, std::string>;
    // A key without values is present with an empty inner map, so "key exists" and "key has a
    // value" stay separate facts. A key's default value is stored under the empty name.
    std::map<Key, std::map<std::string, Value>> keys;  // value names lower-case
    std::vector<std::string> log;                      // "set <key>|<name>|<bytes>|<size>", ...
    // Open handles only: RegCloseKey removes the entry, so whatever is left after a registration
    // is a handle that was not closed.
    std::map<HKEY, Key> handles;
    // Counts up and is never reused, so a closed handle gives ERROR_INVALID_HANDLE instead of
    // reaching a key opened later.
    HKEY nextHandle = 100;

    static std::string rootName(HKEY r) {
        return r == HKEY_LOCAL_MACHINE ? "HKLM" : r == HKEY_CLASSES_ROOT ? "HKCR" : "HKCU";
    }
    // Creates the parents too, as the real registry does: "DVD\shell" adds "dvd" and then
    // "dvd\shell". Tests that need a parent to be absent must therefore also keep its children
    // from being created.
    void addKey(HKEY root, const std::string& path) {
        std::string p;
        size_t start = 0;
        for (;;) {
            const size_t pos = path.find('\\', start);
            const std::string part = path.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
            p = p.empty() ? part : p + "\\" + part;
            // operator[] inserts an empty value map only when the key is missing, so creating an
            // existing key again keeps its values.
            keys[{root, lower(p)}];
            if (pos == std::string::npos) break;
            start = pos + 1;
        }
    }
    bool has(HKEY root, const std::string& path) const { return keys.count({root, lower(path)}) > 0; }
    // Returns nullptr for a missing key as well as for a missing value. The pointer leads into the
    // map and is valid until that value or its key is erased.
    const Value* value(HKEY root, const std::string& path, const std::string& name) const {
        auto k = keys.find({root, lower(path)});
        if (k == keys.end()) return nullptr;
        auto v = k->second.find(lower(name));
        return v == k->second.end() ? nullptr : &v->second;
    }

    // Does not check that the key exists; RegOpenKeyA and RegCreateKeyA make sure of it first.
    HKEY open(const Key& k) {
        handles[nextHandle] = k;
        return nextHandle++;
    }
    long RegOpenKeyA(HKEY root, const std::string& sub, HKEY* result) override {
        // Logged before the check, so attempts that fail are recorded as well.
        log.push_back("open " + rootName(root) + "\\" + sub);
        if (!has(root, sub)) return ERROR_FILE_NOT_FOUND;
        *result = open({root, lower(sub)});
        return ERROR_SUCCESS;
    }
    // Ignores the options and the access mask and logs a plain "open", so tests cannot tell which
    // of the two open calls was used.
    long RegOpenKeyExA(HKEY root, const std::string& sub, uint32_t, uint32_t, HKEY* result) override {
        return RegOpenKeyA(root, sub, result);
    }
    long RegCreateKeyA(HKEY root, const std::string& sub, HKEY* result) override {
        log.push_back("create " + rootName(root) + "\\" + sub);
        // Tested before addKey, so a refused creation leaves no parents behind either. The list
        // holds paths without their root, so an entry applies under each root.
        if (failCreate.count(lower(sub))) return ERROR_ACCESS_DENIED;
        addKey(root, sub);
        *result = open({root, lower(sub)});
        return ERROR_SUCCESS;
    }
    // Reports every value as absent, so code that reads before it writes finds nothing stored
    // here.
    long RegQueryValueExA(HKEY, const std::string&, uint32_t*, uint8_t*, uint32_t*) override {
        return ERROR_FILE_NOT_FOUND;
    }
    long RegSetValueExA(HKEY key, const std::string& name, uint32_t, uint32_t type, const uint8_t* data,
                        uint32_t size) override {
        auto h = handles.find(key);
        if (h == handles.end()) return ERROR_INVALID_HANDLE;
        // Built from pointer and size, not as a C string, so NULs inside the data are kept and
        // size 0 gives an empty value.
        std::string bytes(reinterpret_cast<const char*>(data), size);
        // The key part is lower-case and has no root, while the value name keeps the caller's
        // spelling. Expected lines must be written in the same mix.
        log.push_back("set " + h->second.second + "|" + name + "|" + bytes + "|" + std::to_string(size) + "|" +
                      std::to_string(type));
        keys[h->second][lower(name)] = {type, bytes};
        return ERROR_SUCCESS;
    }
    // Refuses a key that still has subkeys, as Windows does, which forces the removal to delete
    // children before their parents.
    long RegDeleteKeyA(HKEY root, const std::string& sub) override {
        log.push_back("delete " + rootName(root) + "\\" + sub);
        const std::string p = lower(sub);
        if (!has(root, p)) return ERROR_FILE_NOT_FOUND;
        // The prefix ends in a backslash so that only real subkeys count: for "dvd\shell", the key
        // "dvd\shell\play" blocks the deletion but a sibling such as "dvd\shellx" does not.
        for (auto& [k, v] : keys)
            if (k.first == root && k.second.size() > p.size() && k.second.compare(0, p.size() + 1, p + "\\") == 0)
                return ERROR_ACCESS_DENIED;
        keys.erase({root, p});
        return ERROR_SUCCESS;
    }
    long RegDeleteValueA(HKEY key, const std::string& name) override {
        auto h = handles.find(key);
        if (h == handles.end()) return ERROR_INVALID_HANDLE;
        log.push_back("deletevalue " + h->second.second + "|" + name);
        return keys[h->second].erase(lower(name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }
    // Closing the same handle twice fails the second time, because the first close already erased
    // it.
    long RegCloseKey(HKEY key) override { return handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

    std::set<std::string> failCreate;  // lower-case paths whose creation fails
};

// The registration depends on this key: when it is missing, nothing is written, while the removal
// creates it. The spelling is mixed case, so direct access to `keys` needs lower().
const std::string kEvent =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\EventHandlers\\PlayDVDMovieOnArrival";
// The last part of this path is also the value name that the registration writes under the event
// key.
const std::string kHandler =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\Handlers\\LumivueDVDMovieOnArrival";

class AutoPlayTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    RecordingRegistry reg;

    void SetUp() override {
        // A fresh system: the event key and the DVD type's shell key exist.
        reg.addKey(HKEY_LOCAL_MACHINE, kEvent);
        // Seeded because the removal deletes only the handler key below it. If the registration
        // had to create this parent, it would stay behind and the comparison with the fresh state
        // would fail.
        reg.addKey(HKEY_LOCAL_MACHINE,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\Handlers");
        reg.addKey(HKEY_CLASSES_ROOT, "DVD\\shell");
        // Starts from a copy of the current services and replaces only the registry, so the other
        // fakes of the environment stay in use.
        Services s = sys();
        s.registry = &reg;
        installServices(s);
    }
    void registerAutoPlay(int16_t enable) { OptionsDialog::instance().RegisterAutoPlay(enable); }
    std::vector<std::string> sets() const {
        std::vector<std::string> r;
        // rfind with position 0 is a "starts with" test. The blank after "set" belongs to the
        // prefix and keeps other call kinds out.
        for (const auto& l : reg.log)
            if (l.rfind("set ", 0) == 0) r.push_back(l);
        return r;
    }
    // Valid for the default application folder only; tests that change env.process.appPath build
    // the expected path themselves.
    std::string exe() const { return (env.appDir + QStringLiteral("/Lumivue")).toStdString(); }
};

TEST_F(AutoPlayTest, RegisteringWritesEveryValueInOrderWithoutNul) {
    registerAutoPlay(1);
    const std::string icon = "\"" + exe() + "\"";
    const std::string command = icon + " %1";
    auto n = [](const std::string& s) { return std::to_string(s.size()); };
    const std::string ev = lower(kEvent), hd = lower(kHandler);
    // Each line is key, name, bytes, size and type. "Play DVD" has 8 characters and is expected
    // with size 8, where a stored NUL would make it 9. Comparing the whole vector also rules out
    // additional writes and fixes the order: the default verb of dvd\shell comes last, after the
    // verb's key and command exist.
    const std::vector<std::string> expected = {
        "set " + ev + "|LumivueDVDMovieOnArrival||0|1",
        "set " + hd + "|Action|Play DVD|8|1",
        "set " + hd + "|DefaultIcon|" + icon + "|" + n(icon) + "|1",
        "set " + hd + "|InvokeProgID|PlayWithTeskLumivue|19|1",
        "set " + hd + "|InvokeVerb|Play|4|1",
        "set " + hd + "|Provider|Quorvane Lumivue|16|1",
        "set playwithtesklumivue\\shell\\play\\command||" + command + "|" + n(command) + "|1",
        "set dvd\\shell\\playwithlumivue||Play With Lumivue|17|1",
        "set dvd\\shell\\playwithlumivue\\command||" + command + "|" + n(command) + "|1",
        "set dvd\\shell||PlayWithLumivue|15|1",
    };
    EXPECT_EQ(sets(), expected);
    // The keys on the way to the command must exist without values of their own.
    for (const char* k : {"PlayWithTeskLumivue", "PlayWithTeskLumivue\\shell", "PlayWithTeskLumivue\\shell\\Play"}) {
        EXPECT_TRUE(reg.has(HKEY_CLASSES_ROOT, k)) << k;
        // has() is checked first because operator[] here would create a missing key. The inner
        // parentheses keep the commas between the braces from splitting the macro's argument.
        EXPECT_TRUE((reg.keys[{HKEY_CLASSES_ROOT, lower(k)}].empty())) << k;
    }
    EXPECT_TRUE(reg.handles.empty()) << "every key handle is closed";
    // The icon names the executable alone, without an icon index.
    EXPECT_EQ(icon.find(','), std::string::npos);
}

TEST_F(AutoPlayTest, AFolderWithBlanksIsQuotedAndTheArgumentIsTheBareDriveRoot) {
    const QString folder = env.dir.filePath(QStringLiteral("My Programs/Lumi vue"));
    QDir().mkpath(folder);
    // Set before registering, because the commands are built from the path in force at that
    // moment.
    env.process.appPath = folder;
    registerAutoPlay(1);
    const auto* cmd = reg.value(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue\\command", "");
    ASSERT_NE(cmd, nullptr);
    // Only the program path is inside the quotes: a folder ".../My Programs/Lumi vue" gives
    // "\".../My Programs/Lumi vue/Lumivue\" %1", with the argument outside them.
    EXPECT_EQ(cmd->bytes, "\"" + folder.toStdString() + "/Lumivue\" %1");
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "PlayWithTeskLumivue\\shell\\Play\\command", "")->bytes, cmd->bytes);
}

TEST_F(AutoPlayTest, WithoutTheEventKeyNothingAtAllIsWritten) {
    // Removes just this key and leaves its parents, so the registration has to look for the full
    // path.
    reg.keys.erase({HKEY_LOCAL_MACHINE, lower(kEvent)});
    registerAutoPlay(1);
    EXPECT_TRUE(sets().empty());
    EXPECT_FALSE(reg.has(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"));
    EXPECT_TRUE(reg.handles.empty());
}

TEST_F(AutoPlayTest, WithoutTheShellKeyOnlyTheDefaultVerbIsSkipped) {
    RecordingRegistry bare;
    bare.addKey(HKEY_LOCAL_MACHINE, kEvent);
    // Both creations have to fail, because creating either key would add "dvd\shell" as its parent
    // and the default verb would then have a key to go into.
    bare.failCreate = {"dvd\\shell\\playwithlumivue", "dvd\\shell\\playwithlumivue\\command"};
    Services s = sys();
    s.registry = &bare;
    installServices(s);
    registerAutoPlay(1);
    EXPECT_EQ(bare.value(HKEY_CLASSES_ROOT, "DVD\\shell", ""), nullptr);
    // A value from an earlier step shows that the registration ran and only its later part was
    // skipped.
    EXPECT_NE(bare.value(HKEY_LOCAL_MACHINE, kHandler, "Provider"), nullptr);
    EXPECT_TRUE(bare.handles.empty());
}

TEST_F(AutoPlayTest, AKeyThatCannotBeCreatedGetsNoValueAndTheRestGoesOn) {
    reg.failCreate = {lower(kHandler)};
    registerAutoPlay(1);
    EXPECT_EQ(reg.value(HKEY_LOCAL_MACHINE, kHandler, "Action"), nullptr);
    // The default verb is the last value written, so finding it shows that the refused handler key
    // did not end the run.
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "DVD\\shell", "")->bytes, "PlayWithLumivue");
}

TEST_F(AutoPlayTest, RegisteringTwiceEndsAsOnce) {
    registerAutoPlay(1);
    const auto once = reg.keys;
    registerAutoPlay(1);
    EXPECT_EQ(reg.keys, once);
}

// Removal is compared with the state before registration, not with an empty registry, so leftovers
// and keys deleted in excess both show.
TEST_F(AutoPlayTest, RemovingUndoesTheRegistration) {
    const auto fresh = reg.keys;
    registerAutoPlay(1);
    registerAutoPlay(0);
    auto expected = fresh;
    // The one intended difference: a fresh DVD\shell has no default value, while removal leaves
    // "play" there.
    expected[{HKEY_CLASSES_ROOT, "dvd\\shell"}][""] = {REG_SZ, "play"};
    EXPECT_EQ(reg.keys, expected);
    EXPECT_TRUE(reg.handles.empty());
    // Each key comes after its subkeys, since the fake refuses the other order. The log covers
    // both calls, so the exact match also shows that registering deletes nothing and that
    // DVD\shell itself is left in place.
    const std::vector<std::string> deletes(
        {"delete HKCR\\PlayWithTeskLumivue\\shell\\Play\\command", "delete HKCR\\PlayWithTeskLumivue\\shell\\Play",
         "delete HKCR\\PlayWithTeskLumivue\\shell", "delete HKCR\\PlayWithTeskLumivue", "delete HKLM\\" + kHandler,
         "delete HKCR\\DVD\\shell\\PlayWithLumivue\\command", "delete HKCR\\DVD\\shell\\PlayWithLumivue"});
    std::vector<std::string> got;
    for (const auto& l : reg.log)
        if (l.rfind("delete ", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, deletes);
}

TEST_F(AutoPlayTest, RemovingWhenNothingWasRegistered) {
    // The event key is created when missing, and "play" replaces whatever verb was the default.
    reg.keys.erase({HKEY_LOCAL_MACHINE, lower(kEvent)});
    reg.keys[{HKEY_CLASSES_ROOT, "dvd\\shell"}][""] = {REG_SZ, "SomeOtherPlayer"};
    ASSERT_NO_THROW(registerAutoPlay(0));
    EXPECT_TRUE(reg.has(HKEY_LOCAL_MACHINE, kEvent));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "DVD\\shell", "")->bytes, "play");
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "DVD\\shell", "")->type, REG_SZ);

    // Without "DVD\shell" the last step is skipped.
    reg.keys.erase({HKEY_CLASSES_ROOT, "dvd\\shell"});
    registerAutoPlay(0);
    // Would fail if the removal created the key or one below it in order to write "play".
    EXPECT_FALSE(reg.has(HKEY_CLASSES_ROOT, "DVD\\shell"));
    EXPECT_TRUE(reg.handles.empty());
}

TEST_F(AutoPlayTest, AnyNonZeroValueRegisters) {
    // A negative number shows that the test is for non-zero, not for 1 or for a positive value.
    registerAutoPlay(-3);
    EXPECT_NE(reg.value(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue", ""), nullptr);
}

TEST_F(AutoPlayTest, ConfirmingWithTheBoxClearRunsTheRemoval) {
    OptionsDialog& d = OptionsDialog::instance();
    d.chkAutoPlay->setChecked(true);
    d.OKButton_Click();
    EXPECT_NE(reg.value(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue", ""), nullptr);
    // Form_Load sets the box from memory, so it has to run before the box is cleared. The dialog
    // is fetched again instead of using `d`, so nothing depends on the first instance outliving
    // its OK.
    OptionsDialog::instance().Form_Load();
    OptionsDialog::instance().chkAutoPlay->setChecked(false);
    OptionsDialog::instance().OKButton_Click();
    EXPECT_FALSE(reg.has(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "DVD\\shell", "")->bytes, "play");
}

TEST_F(AutoPlayTest, EveryConfirmationFollowsTheBoxEvenWhenItWasNotChanged) {
    // In each case the setting in memory contradicts the registry, so a confirmation that acted
    // only on a changed box would leave the wrong state.
    struct Case {
        int16_t autoPlay;  // in memory, and so in the box
        bool registeredBefore;
    } cases[] = {{1, false}, {0, true}};
    MainForm::instance();  // the start-up first: it reads the settings into memory
    for (const Case& c : cases) {
        // The second case sets up its own registration instead of relying on what the first one
        // left behind.
        if (c.registeredBefore) registerAutoPlay(1);
        ASSERT_EQ(reg.has(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"), c.registeredBefore);
        autoPlay = c.autoPlay;
        OptionsDialog::instance().Form_Load();
        ASSERT_EQ(OptionsDialog::instance().chkAutoPlay->isChecked(), c.autoPlay != 0);
        OptionsDialog::instance().OKButton_Click();
        EXPECT_EQ(reg.has(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue"), c.autoPlay != 0) << c.autoPlay;
    }
}

TEST_F(AutoPlayTest, TheHiveTakesTheSameRegistration) {
    LV_REQUIRE(env.registry != nullptr, "the registry hive");
    Services s = sys();
    s.registry = env.registry.get();
    installServices(s);
    registerAutoPlay(1);
    IRegistry& hive = *env.registry;
    HKEY k = 0;
    ASSERT_EQ(hive.RegOpenKeyA(HKEY_CLASSES_ROOT, "DVD\\shell", &k), ERROR_SUCCESS);
    // Zero-filled because the value is stored without a NUL: the 15 bytes of "PlayWithLumivue" are
    // followed by a zero from the buffer, which ends the string for EXPECT_STREQ.
    uint8_t buf[64] = {};
    // `size` goes in as the buffer's capacity, so it must be set before the query.
    uint32_t size = sizeof buf, type = 0;
    ASSERT_EQ(hive.RegQueryValueExA(k, "", &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "PlayWithLumivue");
    hive.RegCloseKey(k);
    registerAutoPlay(0);
    EXPECT_NE(hive.RegOpenKeyA(HKEY_CLASSES_ROOT, "DVD\\shell\\PlayWithLumivue", &k), ERROR_SUCCESS);
}

// ---- The desktop side ----

class XdgAutoPlayTest : public AutoPlayTest {
protected:
    QString dataHome, configHome;
    void SetUp() override {
        // The base fixture comes first, since it seeds the event key without which no desktop
        // files are written.
        AutoPlayTest::SetUp();
        dataHome = env.dir.filePath(QStringLiteral("xdg/data"));
        configHome = env.dir.filePath(QStringLiteral("xdg/config"));
        env.process.environment[QStringLiteral("XDG_DATA_HOME")] = dataHome;
        env.process.environment[QStringLiteral("XDG_CONFIG_HOME")] = configHome;
    }
    QString desktopFile() const { return dataHome + QStringLiteral("/applications/lumivue.desktop"); }
    QString mimeApps() const { return configHome + QStringLiteral("/mimeapps.list"); }
};

TEST_F(XdgAutoPlayTest, RegisteringWritesTheDesktopEntryAndTheDefault) {
    // The name has a blank, a percent sign and double quotes, which all need treatment in an Exec
    // line. The folder is not created; only its text matters.
    const QString folder = env.dir.filePath(QStringLiteral("My Apps/100% \"Lumi\""));
    env.process.appPath = folder;
    registerAutoPlay(1);
    const QString entry = QString::fromUtf8(readFile(desktopFile()));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=x-content/video-dvd;\n")));
    // Quoted, with '"' escaped for the argument and '\' and '%' for the key file.
    QString expectedPath = folder;
    // The C++ literal stands for two backslashes and a quote. The folder name 100% "Lumi" is
    // therefore expected as 100%% \\"Lumi\\" in the file.
    expectedPath.replace(QStringLiteral("\""), QStringLiteral("\\\\\"")).replace(QStringLiteral("%"), QStringLiteral("%%"));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"") + expectedPath + QStringLiteral("/Lumivue\" %f\n")))
        << entry.toStdString();
    EXPECT_EQ(readFile(mimeApps()), QByteArray("[Default Applications]\nx-content/video-dvd=lumivue.desktop;\n"));

    registerAutoPlay(0);
    EXPECT_FALSE(QFile::exists(desktopFile()));
    // A mimeapps.list that the registration created is removed again, not left with an empty
    // section.
    EXPECT_FALSE(QFile::exists(mimeApps()));
}

TEST_F(XdgAutoPlayTest, WithoutTheEventKeyTheDesktopGetsNothingEither) {
    const QByteArray theirs = "[Default Applications]\nx-content/video-dvd=other.desktop;\n";
    // Another program's default is in place beforehand, so an unwanted edit would be visible.
    writeFile(mimeApps(), theirs);
    reg.keys.erase({HKEY_LOCAL_MACHINE, lower(kEvent)});
    registerAutoPlay(1);
    EXPECT_TRUE(sets().empty());
    EXPECT_FALSE(QFile::exists(desktopFile()));
    EXPECT_EQ(readFile(mimeApps()), theirs);
}

TEST_F(XdgAutoPlayTest, OnAFullDiskMimeAppsKeepsItsOldContents) {
    testsupport::SmallFileSystem fs;
    if (!fs.available()) GTEST_SKIP() << "no private tmpfs can be mounted here";
    // Only the configuration folder moves to the small file system; the desktop entry still goes
    // to the normal test folder.
    env.process.environment[QStringLiteral("XDG_CONFIG_HOME")] = fs.path();
    const QByteArray theirs = "[Default Applications]\nx-content/video-dvd=other.desktop;\ntext/plain=editor.desktop;\n";
    // Written before fill(), while there is still room for it.
    writeFile(fs.path() + QStringLiteral("/mimeapps.list"), theirs);
    fs.fill();
    registerAutoPlay(1);
    // Truncating the file and writing it in place would lose the old lines once the disk is full;
    // they must survive a failed write.
    EXPECT_EQ(readFile(fs.path() + QStringLiteral("/mimeapps.list")), theirs);
}

TEST_F(XdgAutoPlayTest, MimeAppsKeepsEveryOtherLineAndRemovalRestoresIt) {
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray registered;
    };
    // The new entry goes directly below the section header, which is added at the end when
    // missing. An existing DVD player stays behind ours in the list: "vlc.desktop;" becomes
    // "lumivue.desktop;vlc.desktop;", as the first entry is preferred.
    const Case cases[] = {
        {"other sections only", "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n",
         "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
         "x-content/video-dvd=lumivue.desktop;\n"},
        {"defaults without DVD", "[Default Applications]\ntext/html=firefox.desktop;\n\n[Removed Associations]\n",
         "[Default Applications]\nx-content/video-dvd=lumivue.desktop;\ntext/html=firefox.desktop;\n\n"
         "[Removed Associations]\n"},
        {"another DVD player", "[Default Applications]\nx-content/video-dvd=vlc.desktop;\ntext/html=a.desktop\n",
         "[Default Applications]\nx-content/video-dvd=lumivue.desktop;vlc.desktop;\ntext/html=a.desktop\n"},
        {"no final line end", "[Default Applications]\ntext/html=a.desktop;",
         "[Default Applications]\nx-content/video-dvd=lumivue.desktop;\ntext/html=a.desktop;"},
    };
    for (const Case& c : cases) {
        writeFile(mimeApps(), c.before);
        registerAutoPlay(1);
        EXPECT_EQ(readFile(mimeApps()), c.registered) << c.name;
        registerAutoPlay(1);
        // A second registration must not put the name into the list again.
        EXPECT_EQ(readFile(mimeApps()), c.registered) << c.name << " (twice)";
        registerAutoPlay(0);
        // Byte for byte, so an added section header must go too, and a last line without a line
        // end must stay that way.
        EXPECT_EQ(readFile(mimeApps()), c.before) << c.name;
    }
}

TEST_F(XdgAutoPlayTest, AnUnparsableOrReadOnlyMimeAppsIsLeftAlone) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readOnly;
    };
    // The binary case passes its length explicitly, because a QByteArray made from the pointer
    // alone would end at the leading NUL and be empty.
    const Case cases[] = {
        {"binary", QByteArray("\x00\x01\x02[Default", 10), false},
        {"not a key file", "this is not a key file\n", false},
        {"broken header", "[Default Applications\nx=y\n", false},
        {"bad encoding", "[Default Applications]\ntext/plain=\xff\xfe.desktop\n", false},
        {"read-only", "[Default Applications]\ntext/html=a.desktop;\n", true},
    };
    for (const Case& c : cases) {
        QFile::remove(mimeApps());
        writeFile(mimeApps(), c.bytes);
        if (c.readOnly) QFile::setPermissions(mimeApps(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        ASSERT_NO_THROW(registerAutoPlay(1)) << c.name;
        EXPECT_EQ(readFile(mimeApps()), c.bytes) << c.name;
        // The desktop entry does not depend on mimeapps.list, so it is written even when that file
        // cannot be changed.
        EXPECT_TRUE(QFile::exists(desktopFile())) << c.name;
        ASSERT_NO_THROW(registerAutoPlay(0)) << c.name;
        EXPECT_EQ(readFile(mimeApps()), c.bytes) << c.name;
        // Gives the write permission back after the read-only case, so that the file can be
        // replaced or cleaned up.
        QFile::setPermissions(mimeApps(), QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(XdgAutoPlayTest, ConfirmingTheDialogWithAnUnusableMimeAppsStillCloses) {
    writeFile(mimeApps(), "garbage without equals\n");
    OptionsDialog& d = OptionsDialog::instance();
    d.chkAutoPlay->setChecked(true);
    ASSERT_NO_THROW(d.OKButton_Click());
    EXPECT_FALSE(d.isVisible());
    // Trouble with the desktop files must neither keep the dialog open nor end the program.
    EXPECT_EQ(env.process.endCalls, 0);
}

TEST_F(XdgAutoPlayTest, TheHomeFolderIsTheFallbackAndNothingIsWrittenWithoutOne) {
    // Without the two variables the folders come from HOME: .local/share for the desktop entry and
    // .config for mimeapps.list.
    env.process.environment.erase(QStringLiteral("XDG_DATA_HOME"));
    env.process.environment.erase(QStringLiteral("XDG_CONFIG_HOME"));
    const QString home = env.dir.filePath(QStringLiteral("xdg-home"));
    env.process.environment[QStringLiteral("HOME")] = home;
    registerAutoPlay(1);
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.local/share/applications/lumivue.desktop")));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.config/mimeapps.list")));
    registerAutoPlay(0);
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/.local/share/applications/lumivue.desktop")));

    // With HOME gone as well there is no folder to derive a path from, and registering must still
    // return without throwing.
    env.process.environment.erase(QStringLiteral("HOME"));
    ASSERT_NO_THROW(registerAutoPlay(1));
}

}  // namespace
