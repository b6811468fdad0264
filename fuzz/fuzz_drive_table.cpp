// The drive table LUMIVUE_DRIVES: whatever it holds, the drive list is C: and then
// distinct other letters in order, each of them an optical drive with a device, and every other
// letter no drive at all.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/LinuxDrives.h"

using namespace lv;

namespace {

// Feeds each input to makeLinuxDrives through the environment and cross-checks the answers of the
// resulting object. The list of drive strings is read first and its letters collected; then the
// type and device of all 26 letters must agree with that list. The machine description is filled
// once at start and shared by all inputs, while the drives object is made anew for each.
DrivesSystem machine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    const QString sys = fuzz::scratch(QStringLiteral("drive-table"));
    fuzz::writeFile(sys + QStringLiteral("/mounts"), QByteArray(""));
    machine.sysClassBlock = sys;  // no optical drives: the table alone makes the list
    machine.sysBlock = sys;
    machine.devDir = sys;
    machine.mounts = sys + QStringLiteral("/mounts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An environment value ends at its first NUL, so the input is cut there.
    const std::string table(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    ::setenv("LUMIVUE_DRIVES", table.c_str(), 1);
    const std::unique_ptr<IDrives> drives = makeLinuxDrives(machine);

    const uint32_t needed = drives->GetLogicalDriveStringsA(0, nullptr);
    // The 8 extra bytes hold a marker that shows a write past the stated length.
    std::vector<char> buffer(needed + 8, '\x7f');
    const uint32_t written = drives->GetLogicalDriveStringsA(needed, buffer.data());
    // The needed size counts the final NUL and the written one does not. For C: and D: that is two
    // entries of 4 bytes plus one NUL: 9 needed, 8 written, and buffer[9] still holds the marker.
    fuzz::check(written + 1 == needed, "the drive strings are not as long as said");
    fuzz::check(buffer[written] == '\0' && buffer[needed] == '\x7f', "the drive strings end wrong");
    fuzz::check(drives->GetLogicalDriveStringsA(needed - 1, buffer.data()) == needed,
                "a short buffer does not get the length needed");

    std::set<char> listed;
    char previous = 0;
    fuzz::check(std::string(buffer.data()) == "C:\\", "the list does not begin with C:");
    // Each entry is three characters and a NUL, so the second begins at 4. Demanding a letter
    // above the previous one proves both order and distinctness.
    for (size_t at = 4; at < written; at += 4) {
        const std::string root(buffer.data() + at);
        fuzz::check(root.size() == 3 && root[0] > previous && root[0] != 'C' && root[0] >= 'A' && root[0] <= 'Z' && root.substr(1) == ":\\",
                    "a listed drive is not a new letter in order", QByteArray::fromStdString(root));
        previous = root[0];
        listed.insert(root[0]);
    }
    for (char l = 'A'; l <= 'Z'; ++l) {
        const std::string root = std::string(1, l) + ":\\";
        const uint32_t type = drives->GetDriveTypeA(root);
        const std::string device = drives->DeviceOf(std::string(1, l) + ":");
        // C: stays the fixed drive even if the table names it.
        if (l == 'C') {
            fuzz::check(type == DRIVE_FIXED && device.empty(), "C: is not the fixed system drive");
        } else if (listed.count(l)) {
            fuzz::check(type == DRIVE_CDROM && !device.empty() && device[0] == '/',
                        "a listed drive is not an optical drive with an absolute device");
        } else {
            fuzz::check(type == DRIVE_NO_ROOT_DIR && device.empty(), "an unlisted letter is a drive");
        }
    }
    return 0;
}
