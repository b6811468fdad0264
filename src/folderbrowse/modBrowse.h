#pragma once
// Running the shell's folder picker and turning the choice into a path.
#include <QString>
#include <cstdint>

#include "platform/ShellBrowse.h"

namespace lv::modBrowse {

// The picker record as the control fills it; BrowseForFolder hands it to the shell in
// its ANSI form.
struct BROWSEINFO {
    HWND hwndOwner = 0;
    LPITEMIDLIST pidlRoot = nullptr;
    QString pszDisplayName;   // receives the chosen item's display name
    QString lpszTitle;
    uint32_t ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int32_t iImage = 0;       // receives the chosen item's image index
};

// Shows the picker and returns the chosen item's file-system path, or "" when the user
// cancelled or the item has no such path. The picked item list is freed before return.
QString BrowseForFolder(BROWSEINFO& info);

// True when the system reports the NT platform.
bool IsWinNT();

}  // namespace lv::modBrowse
