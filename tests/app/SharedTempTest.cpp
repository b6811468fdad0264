// The clipboard target cleans only a folder of the user's own: other people's pictures in
// the shared temp folder stay, and the start-up keeps the user's settings.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "AppFixture.h"
#include "fakes/TestSupport.h"
#include "platform/Process.h"

namespace lv::test {

namespace {

const QByteArray kClipboardConfig = "English.ini\r\n/pics\r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n";

// A sticky folder that everybody writes to, like /tmp, with somebody else's pictures.
class SharedTempTest : public AppTest {
protected:
    QTemporaryDir root;
    QString shared;
    QStringList theirs{QStringLiteral("IMG_00001.jpg"), QStringLiteral("img_00002.JPG")};
    testsupport::EnvGuard vars;

    void SetUp() override {
        shared = root.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        for (const QString& n : theirs) {
            const QString path = shared + QLatin1Char('/') + n;
            testsupport::writeAll(path, "somebody's picture");
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
            }
        }
        testsupport::writeAll(configPath(), kClipboardConfig);
    }
    void expectTheirsKept() {
        for (const QString& n : theirs)
            EXPECT_TRUE(QFile::exists(shared + QLatin1Char('/') + n)) << n.toStdString();
    }
};

TEST_F(SharedTempTest, WithoutTempTheSnapshotsWaitInAPrivateFolderAndTheSharedOneIsLeftAlone) {
    const QString runtime = root.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    vars.unset("TEMP");
    vars.set("TMPDIR", shared);  // the system temp folder
    vars.set("XDG_RUNTIME_DIR", runtime);
    static char name[] = "Lumivue";
    char* argv[] = {name, nullptr};
    const QString temp = makeLinuxProcess(1, argv)->Environ(QStringLiteral("TEMP"));
    env.process.environment[QStringLiteral("TEMP")] = temp;

    start();
    EXPECT_EQ(vlcOptions.value(4), QStringLiteral("snapshot-path=") + runtime + QStringLiteral("/lumivue"));
    expectTheirsKept();
    EXPECT_EQ(testsupport::readAll(configPath()), kClipboardConfig);
}

TEST_F(SharedTempTest, ATempThatNamesASharedFolderIsNeverCleaned) {
    env.process.environment[QStringLiteral("TEMP")] = shared;
    start();
    EXPECT_EQ(snapshotTarget, 1);
    expectTheirsKept();
    EXPECT_EQ(testsupport::readAll(configPath()), kClipboardConfig) << "the settings stay as they were";

    video().SaveOptions();  // as every confirmation of the options and every disc opening does
    expectTheirsKept();
    EXPECT_EQ(video().tempImages.ListCount(), 2) << "the folder is still the one the snapshots are taken from";
}

}  // namespace

}  // namespace lv::test
