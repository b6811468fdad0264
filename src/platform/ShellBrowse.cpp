/*
 * Makes, reads and frees item lists, each a heap object holding a path, and answers the
 * folder-browse and version calls. Lists are created in makeItemListForPath, which enters them in
 * a set of live pointers. CoTaskMemFree and the functions that read a list look the pointer up in
 * that set first, so an unknown or already freed one is not dereferenced. A returned list belongs
 * to the caller until it goes to CoTaskMemFree.
 */
#include "platform/ShellBrowse.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <cstring>
#include <unordered_set>

#include "platform/FolderPicker.h"
#include "platform/Services.h"

namespace lv {

namespace {

struct ShellState {
    std::unordered_set<ITEMIDLIST*> live;
    ShellItemCounts counts;
};

ShellState& state() {
    static ShellState s;
    return s;
}

LPITEMIDLIST listForExistingPath(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return nullptr;
    const QFileInfo info(path);
    if (!info.exists()) return nullptr;
    // The list holds the tidied path: /tmp/a/../b/ becomes /tmp/b.
    return makeItemListForPath(QDir::cleanPath(info.absoluteFilePath()));
}

bool isLive(LPCITEMIDLIST list) {
    return list && state().live.count(const_cast<ITEMIDLIST*>(list)) != 0;
}

// Copies text as NUL-ended ANSI into a buffer of capacity bytes, cutting at a whole
// character; false when it had to be cut.
bool copyAnsi(const QString& text, char* buffer, int capacity) {
    // The buffer must not be null and capacity must be at least 1, as the NUL is written in every
    // case.
    QByteArray bytes = text.toLocal8Bit();
    bool whole = true;
    if (bytes.size() > capacity - 1) {
        whole = false;
        // cut is the index of the first byte that does not fit; it moves back while that byte
        // continues a character. With the bytes 6E C3 A9 and a capacity of 3, cut starts at 2 on
        // A9, moves to 1 on C3 and stops, which leaves only 6E.
        qsizetype cut = capacity - 1;
        // Do not split a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) --cut;
        bytes.truncate(cut);
    }
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    buffer[bytes.size()] = '\0';
    return whole;
}

}  // namespace

LPITEMIDLIST makeItemListForPath(const QString& path) {
    auto* list = new ITEMIDLIST{path};
    state().live.insert(list);
    ++state().counts.made;
    return list;
}

LPITEMIDLIST SHSimpleIDListFromPath(const char16_t* path) {
    // Counted before the checks, so null and missing paths count as requests too.
    ++state().counts.wideRequests;
    if (!path) return nullptr;
    return listForExistingPath(QString::fromUtf16(path));
}

LPITEMIDLIST SHSimpleIDListFromPath(const char* path) {
    ++state().counts.ansiRequests;
    if (!path) return nullptr;
    return listForExistingPath(QString::fromLocal8Bit(path));
}

void CoTaskMemFree(void* memory) {
    if (!memory) return;
    auto* list = static_cast<ITEMIDLIST*>(memory);
    auto it = state().live.find(list);
    if (it == state().live.end()) {
        // Not a list of ours (or one freed already): leave it alone.
        ++state().counts.foreignFrees;
        return;
    }
    state().live.erase(it);
    ++state().counts.freed;
    delete list;
}

HRESULT CoInitializeEx(void*, uint32_t) { return S_OK; }

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
    if (!info) return nullptr;
    // The hook is copied before the call, so it may clear or replace itself while it runs.
    if (auto replacement = shellTestHooks().browseReplacement) return replacement(*info);

    QWidget* owner = nullptr;
    if (sys().windowing && info->hwndOwner) owner = sys().windowing->WidgetOf(info->hwndOwner);
    // A root that is not a live list is treated as no root.
    const QString root = isLive(info->pidlRoot) ? info->pidlRoot->path : QString();
    const QString title = info->lpszTitle ? QString::fromLocal8Bit(info->lpszTitle) : QString();

    FolderPickerDialog picker(root, title, info->ulFlags, owner ? owner->window() : nullptr);
    picker.setWindowModality(Qt::ApplicationModal);
    if (sys().modal)
        sys().modal->ShowModal(&picker);
    else
        picker.exec();
    // After a cancel the display name and image index in the record stay as they were.
    if (picker.result() != QDialog::Accepted || picker.chosenPath().isEmpty()) return nullptr;

    const QString chosen = picker.chosenPath();
    if (info->pszDisplayName)
        copyAnsi(FolderPickerDialog::displayNameOf(chosen), info->pszDisplayName, MAX_PATH);
    info->iImage = QFileInfo(chosen).isDir() ? 0 : 1;
    return makeItemListForPath(chosen);
}

// Length is measured in encoded bytes, not characters: 259 bytes and the NUL just fit. On failure
// the buffer is left untouched.
int SHGetPathFromIDListA(LPCITEMIDLIST list, char* path) {
    if (!path || !isLive(list)) return 0;
    // A path that does not fit is refused whole rather than cut short.
    if (list->path.toLocal8Bit().size() > MAX_PATH - 1) return 0;
    copyAnsi(list->path, path, MAX_PATH);
    return 1;
}

int GetVersionExA(OSVERSIONINFOA* info) {
    if (!info) return 0;
    if (auto replacement = shellTestHooks().versionReplacement) return replacement(*info);
    // The caller must set the size field first: five 4-byte fields and 128 characters make 148.
    // Any other size is refused.
    if (info->dwOSVersionInfoSize != OSVERSIONINFOA_SIZE) return 0;
    // Takes the leading digits of each dotted part: "6.8.0-45-generic" gives 6, 8 and 0. A part
    // that is missing or does not start with a digit gives 0.
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    auto part = [&](int i) {
        if (i >= parts.size()) return 0u;
        QString digits;
        for (QChar c : parts.at(i)) {
            if (!c.isDigit()) break;
            digits += c;
        }
        return digits.toUInt();
    };
    info->dwMajorVersion = part(0);
    info->dwMinorVersion = part(1);
    info->dwBuildNumber = part(2);
    // File names are Unicode here, as on the NT platform.
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return 1;
}

ShellItemCounts shellItemCounts() { return state().counts; }

void resetShellItemCounts() {
    // Lists still alive stay alive; only the counts start again.
    const int live = static_cast<int>(state().live.size());
    state().counts = ShellItemCounts{};
    // Counting the survivors as made keeps live() right: with 3 lists alive, made is 3, freed is
    // 0, and freeing them brings it to 0.
    state().counts.made = live;
}

// One shared set of hooks; a hook stays in force until it is cleared.
ShellTestHooks& shellTestHooks() {
    static ShellTestHooks hooks;
    return hooks;
}

}  // namespace lv
