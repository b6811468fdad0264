// mimeapps.list entries with a blank application among their ids: registering twice
// writes what registering once did, and unregistering rewrites only a line that names us.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"

using namespace lv;

namespace {

std::string readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(MimeAppsBlankEntry, RegisteringTwiceWritesWhatOnceDidAndRemovalLeavesOthersLines) {
    fakes::FakeEnv env;
    const QString configHome = env.dir.filePath(QStringLiteral("xdg/config"));
    env.process.environment[QStringLiteral("XDG_CONFIG_HOME")] = configHome;
    env.process.environment[QStringLiteral("XDG_DATA_HOME")] = env.dir.filePath(QStringLiteral("xdg/data"));
    QDir().mkpath(configHome);
    const QString mimeApps = configHome + QStringLiteral("/mimeapps.list");
    auto setAutoPlay = [](int16_t on) { OptionsDialog::instance().RegisterAutoPlay(on); };

    writeAll(mimeApps, "[Default Applications]\nx-content/video-dvd=vlc.desktop; ;mpv.desktop;\n");
    setAutoPlay(1);
    const std::string once = readAll(mimeApps);
    EXPECT_EQ(once, "[Default Applications]\nx-content/video-dvd=lumivue.desktop;vlc.desktop;mpv.desktop;\n");
    setAutoPlay(1);
    EXPECT_EQ(readAll(mimeApps), once) << "registering again changed the file";
    setAutoPlay(0);
    EXPECT_EQ(readAll(mimeApps), "[Default Applications]\nx-content/video-dvd=vlc.desktop;mpv.desktop;\n");

    // A blank among other players' ids does not make the line ours.
    const QByteArray others("[Default Applications]\nx-content/video-dvd=vlc.desktop; ;mpv.desktop\n");
    writeAll(mimeApps, others);
    setAutoPlay(0);
    EXPECT_EQ(readAll(mimeApps), others.toStdString());
    fakes::FakeEnv::unloadAllForms();
}

}  // namespace
