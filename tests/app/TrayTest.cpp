// The disc tray: open, set the door, close, for the drive's letter only.
#include <gtest/gtest.h>

#include <memory>

#include "app/dvdBarForm.h"
#include "fakes/FakeEnv.h"

using namespace lv;

namespace {

// Drives the bar's tray methods against the fake in env and compares what reached env.mci as a
// list of short texts. env is declared before bar, so it is built first and destroyed last, and
// the form is never without it.
class Tray : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    std::unique_ptr<dvdBarForm> bar{new dvdBarForm};

    // The calls as "open D:", "set 7 256", "close 7".
    QStringList calls() const {
        // A mismatch in the open call is recorded as a failure, but the list is still built to its
        // end. A close also carries its flags, so closing device 7 with none reads "close 7 0".
        QStringList out;
        for (const auto& c : env.mci.calls) {
            if (c.message == MCI_OPEN) {
                EXPECT_EQ(c.deviceId, 0u);
                EXPECT_EQ(c.flags, 0x2300u);
                EXPECT_EQ(c.deviceType, "cdaudio");
                out << QStringLiteral("open %1").arg(QString::fromStdString(c.element));
            } else if (c.message == MCI_SET) {
                out << QStringLiteral("set %1 %2").arg(c.deviceId).arg(c.flags);
            } else if (c.message == MCI_CLOSE) {
                out << QStringLiteral("close %1 %2").arg(c.deviceId).arg(c.flags);
            } else {
                // An unexpected message still gets an entry, so it breaks the comparison in the
                // test instead of going unnoticed.
                out << QStringLiteral("other %1").arg(c.message);
            }
        }
        return out;
    }
};

TEST_F(Tray, TheDoorSetOpenThenClosedOpensAndClosesTheSameDrive) {
    for (int i = 0; i < 2; ++i) {
        // The flag is flipped first and then passed on. It starts false, so round one asks for
        // open (256) and round two for closed (512).
        bar->doorOpen = !bar->doorOpen;
        bar->SetDoorState(QStringLiteral("D:"), bar->doorOpen);
    }
    EXPECT_EQ(calls(), (QStringList{"open D:", "set 7 256", "close 7 0", "open D:", "set 7 512", "close 7 0"}));
}

TEST_F(Tray, OnlyTheFirstCharacterNamesTheDrive) {
    // An empty drive text still sends an open, for ":" alone, because the colon is added to
    // whatever the first character is.
    struct Case {
        const char* drive;
        bool eject;
        const char* element;
        unsigned flag;
    } cases[] = {
        {"D:", true, "D:", MCI_SET_DOOR_OPEN},
        {"D:\\", true, "D:", MCI_SET_DOOR_OPEN},
        {"E:\\VIDEO_TS", false, "E:", MCI_SET_DOOR_CLOSED},
        {"", true, ":", MCI_SET_DOOR_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        // The rows share one env, so the calls of the row before must go first.
        env.mci.calls.clear();
        if (c.eject)
            bar->Eject(QString::fromUtf8(c.drive));
        else
            bar->CloseDoor(QString::fromUtf8(c.drive));
        EXPECT_EQ(calls(), (QStringList{QStringLiteral("open %1").arg(c.element), QStringLiteral("set 7 %1").arg(c.flag),
                                        QStringLiteral("close 7 0")}));
    }
    EXPECT_FALSE(bar->doorOpen) << "Eject and CloseDoor leave the remembered state alone";
}

TEST_F(Tray, AFailedOpenSendsNothingMoreAndAFailedSetStillCloses) {
    // Without an opened device there is no id to set or close, so the open stands alone in the
    // list.
    env.mci.openResult = MCIERR_INVALID_DEVICE_NAME;
    bar->Eject(QStringLiteral("D:"));
    EXPECT_EQ(calls(), (QStringList{"open D:"}));

    env.mci.calls.clear();
    env.mci.openResult = 0;
    // Any nonzero result counts as a failed set. Device 7 is open by then and has to be closed all
    // the same.
    env.mci.setResult = 262;
    bar->CloseDoor(QStringLiteral("D:"));
    EXPECT_EQ(calls(), (QStringList{"open D:", "set 7 512", "close 7 0"}));
}

TEST_F(Tray, WithoutTheTrayServiceNothingHappens) {
    sys().mci = nullptr;
    bar->Eject(QStringLiteral("D:"));
    EXPECT_TRUE(env.mci.calls.empty());
}

}  // namespace
