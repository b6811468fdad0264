// mimeapps.list under repeated AutoPlay changes: registering twice writes what
// registering once did, unregistering twice what unregistering once did, and
// unregistering rewrites only what names us.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"

using namespace lv;

namespace {

// Switches AutoPlay on twice and off twice through OptionsDialog and compares mimeapps.list byte
// for byte after each step. The fixture points the XDG folders of the faked environment into env's
// own directory, and the two file helpers read and write the list there. A file that cannot be
// opened reads as a marker text, so it is not mistaken for an empty one.
std::string readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
}

// ASSERT returns from the function it stands in, so this helper must be void, and a failure ends
// the helper but not the test.
void writeAll(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Opened without text mode and written with an explicit length, so mixed \r\n and \n endings
    // arrive unchanged.
    f.write(bytes.data(), qint64(bytes.size()));
}

class MimeAppsRepeat : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    QString mimeApps;

    void SetUp() override {
        const QString configHome = env.dir.filePath(QStringLiteral("xdg/config"));
        env.process.environment[QStringLiteral("XDG_CONFIG_HOME")] = configHome;
        env.process.environment[QStringLiteral("XDG_DATA_HOME")] = env.dir.filePath(QStringLiteral("xdg/data"));
        // Opening a file for writing creates the file but not its folder, so the folder has to be
        // there first.
        QDir().mkpath(configHome);
        mimeApps = configHome + QStringLiteral("/mimeapps.list");
    }
    // TearDown runs before the members are destroyed, so the forms go while env still exists.
    void TearDown() override { fakes::FakeEnv::unloadAllForms(); }
    void setAutoPlay(int16_t on) { OptionsDialog::instance().RegisterAutoPlay(on); }
};

TEST_F(MimeAppsRepeat, TwiceIsOnceAndRemovalTouchesOnlyOurLines) {
    struct Case {
        const char* name;
        std::string before, registered, removed;
    };
    // In the second case the file already names us and lacks a final newline, so registering must
    // keep every byte. Removal then takes the blank line along with ours and leaves just the
    // section header.
    const Case cases[] = {
        {"a blank among the applications",
         "[Default Applications]\nx-content/video-dvd=vlc.desktop; ;mpv.desktop;\n",
         "[Default Applications]\nx-content/video-dvd=lumivue.desktop;vlc.desktop;mpv.desktop;\n",
         "[Default Applications]\nx-content/video-dvd=vlc.desktop;mpv.desktop;\n"},
        {"a blank line in the section we registered in",
         "[Default Applications]\r\n\nx-content/video-dvd=lumivue.desktop;",
         "[Default Applications]\r\n\nx-content/video-dvd=lumivue.desktop;",
         "[Default Applications]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(mimeApps, c.before);
        setAutoPlay(1);
        EXPECT_EQ(readAll(mimeApps), c.registered);
        setAutoPlay(1);
        EXPECT_EQ(readAll(mimeApps), c.registered) << "registering again changed the file";
        setAutoPlay(0);
        EXPECT_EQ(readAll(mimeApps), c.removed);
        setAutoPlay(0);
        EXPECT_EQ(readAll(mimeApps), c.removed) << "unregistering again changed the file";
    }

    // Files that do not name us are not ours to rewrite.
    for (const std::string others : {"[Default Applications]\nx-content/video-dvd=vlc.desktop; ;mpv.desktop\n",
                                     "[Default Applications]\n[Added Associations]\ntext/plain=gedit.desktop;\n"}) {
        SCOPED_TRACE(others);
        writeAll(mimeApps, others);
        setAutoPlay(0);
        EXPECT_EQ(readAll(mimeApps), others);
    }
}

}  // namespace
