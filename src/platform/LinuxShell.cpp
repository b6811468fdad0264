// The shell's "open": a file by the program the desktop associates with its type, or an
// address (web, mail) by the desktop's handler for its scheme.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Desktop.h"

namespace lv {

namespace {

// ShellExecute's results: above 32 is success.
constexpr intptr_t kOpened = 42;
constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_NOASSOC = 31;

// An address has a scheme of at least two letters ("https:", "mailto:"); anything else,
// an absolute path in particular, is a file.
bool isAddress(const QString& text) {
    if (text.startsWith(QLatin1Char('/'))) return false;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 2) return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = text[i];
        const bool ok = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('+') ||
                        c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!ok || (i == 0 && !c.isLetter())) return false;
    }
    return true;
}

// False only when the desktop's own tool says that no program opens files of this type;
// without the tool the desktop is left to decide.
bool hasProgramFor(const QFileInfo& file) {
    if (file.isDir()) return true;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return true;
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

class LinuxShell : public IShell {
public:
    intptr_t ShellExecuteA(HWND, const std::string& verb, const std::string& file, const std::string&,
                           const std::string& directory, int) override {
        // Only opening is offered; the show mode cannot be imposed on another program's
        // window, so the opened program decides how it shows itself.
        if (!verb.empty() && verb != "open") return SE_ERR_NOASSOC;
        const QString target = QString::fromStdString(file);
        if (target.isEmpty()) return SE_ERR_FNF;
        QUrl url;
        if (isAddress(target)) {
            url = QUrl(target, QUrl::StrictMode);
            if (!url.isValid()) return SE_ERR_FNF;
        } else {
            QString path = target;
            if (QDir::isRelativePath(path) && !directory.empty())
                path = QDir(QString::fromStdString(directory)).filePath(path);
            const QFileInfo info(path);
            if (!info.exists()) return SE_ERR_FNF;
            if (!hasProgramFor(info)) return SE_ERR_NOASSOC;
            url = QUrl::fromLocalFile(info.absoluteFilePath());
        }
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return SE_ERR_NOASSOC;
        return QDesktopServices::openUrl(url) ? kOpened : SE_ERR_NOASSOC;
    }
};

}  // namespace

std::unique_ptr<IShell> makeLinuxShell() { return std::make_unique<LinuxShell>(); }

}  // namespace lv
