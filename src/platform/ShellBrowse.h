#pragma once
// The shell's folder picker and its item lists, in their Windows shape: an item list
// names one item of the shell's namespace (here: a file-system path), is made by the
// shell and freed with CoTaskMemFree. The picker itself is a Qt dialog
// (FolderPickerDialog) that honours the root, the title and the flags it is given.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Windowing.h"

namespace lv {

class FolderPickerDialog;

constexpr int MAX_PATH = 260;

// Picker flags.
constexpr uint32_t BIF_RETURNONLYFSDIRS = 0x0001;
constexpr uint32_t BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr uint32_t BIF_EDITBOX = 0x0010;
constexpr uint32_t BIF_VALIDATE = 0x0020;
constexpr uint32_t BIF_NEWDIALOGSTYLE = 0x0040;
constexpr uint32_t BIF_BROWSEFORCOMPUTER = 0x1000;
constexpr uint32_t BIF_BROWSEFORPRINTER = 0x2000;
constexpr uint32_t BIF_BROWSEINCLUDEFILES = 0x4000;

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr uint32_t COINIT_APARTMENTTHREADED = 0x2;

constexpr uint32_t VER_PLATFORM_WIN32s = 0;
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

// An item list. Only the shell makes and reads them; callers pass the pointer around.
struct ITEMIDLIST {
    QString path;  // absolute file-system path
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND, uint32_t, LPARAM, LPARAM);

// The picker record, ANSI form.
struct BROWSEINFOA {
    HWND hwndOwner = 0;
    LPCITEMIDLIST pidlRoot = nullptr;
    char* pszDisplayName = nullptr;  // receives the chosen item's name; MAX_PATH bytes
    const char* lpszTitle = nullptr; // shown above the tree; null or empty: no text
    uint32_t ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int32_t iImage = 0;               // receives the chosen item's image index
};

// The version record, ANSI form (148 bytes on Windows).
struct OSVERSIONINFOA {
    uint32_t dwOSVersionInfoSize = 0;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
constexpr uint32_t OSVERSIONINFOA_SIZE = 148;

// An item list for a path, or null when the path is empty or names nothing that exists.
// The shell reads the text as UTF-16 on the NT platform and as ANSI elsewhere; both
// forms are offered and the call records which one it was given.
LPITEMIDLIST SHSimpleIDListFromPath(const char16_t* path);
LPITEMIDLIST SHSimpleIDListFromPath(const char* path);

// Frees an item list made by the shell; null frees nothing.
void CoTaskMemFree(void* memory);

// Nothing to initialise on this platform; answers S_OK.
HRESULT CoInitializeEx(void* reserved, uint32_t coInit);

// Shows the picker modally and returns the chosen item's list (the caller frees it), or
// null when the user cancelled. Writes the chosen item's display name (ANSI, NUL-ended,
// at most MAX_PATH bytes) and its image index into the record.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);

// Copies the file-system path of an item, NUL-ended ANSI, into a buffer of MAX_PATH
// bytes; answers nonzero on success, zero for null, an item without a file-system path,
// or a path that does not fit.
int SHGetPathFromIDListA(LPCITEMIDLIST list, char* path);

// Fills in the version record whose size field is set; answers nonzero on success.
// On this platform it reports the NT platform (Unicode file names).
int GetVersionExA(OSVERSIONINFOA* info);

// Counts kept by the shell so that callers' tests can check every list is freed once.
struct ShellItemCounts {
    int made = 0;       // item lists made (by SHSimpleIDListFromPath and the picker)
    int freed = 0;      // item lists freed by CoTaskMemFree
    int foreignFrees = 0;  // CoTaskMemFree calls with a pointer that is not a live list
    int wideRequests = 0;  // SHSimpleIDListFromPath calls given UTF-16 text
    int ansiRequests = 0;  // ... given ANSI text
    int live() const { return made - freed; }
};
ShellItemCounts shellItemCounts();
void resetShellItemCounts();

// Ways for tests to stand in for the user or the system.
struct ShellTestHooks {
    // Called with the picker once it is on the screen (modal loop running).
    std::function<void(FolderPickerDialog&)> pickerShown;
    // When set, answers SHBrowseForFolderA instead of showing the picker.
    std::function<LPITEMIDLIST(BROWSEINFOA&)> browseReplacement;
    // When set, answers GetVersionExA instead of the platform.
    std::function<int(OSVERSIONINFOA&)> versionReplacement;
};
ShellTestHooks& shellTestHooks();

// For a browseReplacement: an item list for a path as the picker would return it.
LPITEMIDLIST makeItemListForPath(const QString& path);

}  // namespace lv
