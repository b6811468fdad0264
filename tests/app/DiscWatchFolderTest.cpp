// Which folder the disc watch looks for: Video_TS at the root of the drive chosen last.
#include "AppFixture.h"

namespace lv::test {

class DiscWatchFolderTest : public AppTest {
protected:
    void SetUp() override { start(); }
    bool opened() const {
        for (const QString& c : env.stage()->calls)
            if (c.startsWith(QStringLiteral("addTarget dvd://D:"))) return true;
        return false;
    }
};

TEST_F(DiscWatchFolderTest, TheWatchLooksAtTheRootNotAtTheDrivesCurrentFolder) {
    env.drives.drives['D'] = fakes::FakeDrive{};
    chooseDrive(0);  // an empty drive: the message, and the watch waits for a disc
    ASSERT_EQ(env.modal.boxes.size(), 1u);

    // A data disc whose only Video_TS lies below the folder the drive stands in.
    fakes::FakeDrive& d = env.drives.drives['D'];
    d.label = "BACKUP";
    d.rootFolders = {"BACKUP\\VIDEO_TS"};
    d.currentFolder = "BACKUP";
    video().movieTimer_Timer();
    video().tmrCheckCD_Timer();
    EXPECT_FALSE(opened());
    EXPECT_EQ(env.modal.boxes.size(), 1u);
    EXPECT_TRUE(video().tmrCheckCD->isActive());

    d.rootFolders.insert("VIDEO_TS");
    video().tmrCheckCD_Timer();
    EXPECT_TRUE(opened());
}

}  // namespace lv::test
