#include "folderbrowse/modBrowse.h"

#include <QByteArray>
#include <algorithm>

namespace lv::modBrowse {

QString BrowseForFolder(BROWSEINFO& info) {
    // The answer does not matter: a thread already initialised keeps its model.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // ANSI copies of the two texts. The display-name copy is never shorter than the
    // MAX_PATH bytes the shell may write into it.
    QByteArray displayName = info.pszDisplayName.toLocal8Bit();
    if (displayName.size() < MAX_PATH) displayName.append(MAX_PATH - displayName.size(), ' ');
    const qsizetype displayBytes = displayName.size();
    displayName.append('\0');
    const QByteArray title = info.lpszTitle.toLocal8Bit();

    BROWSEINFOA ansi;
    ansi.hwndOwner = info.hwndOwner;
    ansi.pidlRoot = info.pidlRoot;
    ansi.pszDisplayName = displayName.data();
    ansi.lpszTitle = title.constData();
    ansi.ulFlags = info.ulFlags;
    ansi.lpfn = info.lpfn;
    ansi.lParam = info.lParam;
    ansi.iImage = info.iImage;

    LPITEMIDLIST picked = SHBrowseForFolderA(&ansi);

    info.pszDisplayName = QString::fromLocal8Bit(displayName.constData(), displayBytes);
    info.iImage = ansi.iImage;

    QByteArray path(MAX_PATH, ' ');
    path.append('\0');
    const int answer = SHGetPathFromIDListA(picked, path.data());
    const QString text = QString::fromLocal8Bit(path.constData(), MAX_PATH);

    QString result;
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (answer != 0 && nul >= 0) result = text.left(nul);

    CoTaskMemFree(picked);
    return result;
}

bool IsWinNT() {
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = OSVERSIONINFOA_SIZE;
    GetVersionExA(&version);
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace lv::modBrowse
