#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace lv::fuzz {

namespace {

int reportFd = 2;

QTemporaryDir& root() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumivue-fuzz-XXXXXX"));
    return dir;
}

void writeAll(const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(reportFd, p, n);
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

}  // namespace

void init() {
    // libFuzzer's -close_fd_mask=2 silences what the code under test prints; our own
    // report must still be seen.
    const int fd = ::dup(2);
    if (fd >= 0) reportFd = fd;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    if (!root().isValid()) fail("no scratch folder");
}

void ensureApplication() {
    static int argc = 1;
    static char name[] = "lumivue-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets that harnesses keep in statics outlive any exit order.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

QString scratch(const QString& name) {
    const QString folder = root().path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    emptyFolder(folder);
    return folder;
}

void emptyFolder(const QString& folder) {
    QDir dir(folder);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (e.isDir() && !e.isSymLink())
            QDir(e.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(e.absoluteFilePath());
    }
}

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        fail("cannot write a scratch file", path.toUtf8());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    QByteArray all = f.readAll();
    if (all.isNull()) all = QByteArray("");  // an empty file is not a missing one
    return all;
}

void fail(const char* what, const QByteArray& first, const QByteArray& second) {
    QByteArray text = QByteArray("==lumivue-fuzz== ") + what + '\n';
    auto show = [&](const char* label, const QByteArray& b) {
        if (b.isNull()) return;
        text += QByteArray("  ") + label + " (" + QByteArray::number(b.size()) + " bytes): " +
                b.left(600).toPercentEncoding(" !\"#$&'()*+,-./:;<=>?@[]^_`{|}~") + '\n';
    };
    show("first", first);
    show("second", second);
    writeAll(text.constData(), size_t(text.size()));
    std::abort();
}

}  // namespace lv::fuzz

// The QApplication and the widgets some harnesses keep live until the process ends, and
// what they hold (fontconfig's caches among it) is no leak of any input. libFuzzer still
// checks each input for leaks as it runs.
extern "C" const char* __asan_default_options() { return "leak_check_at_exit=0"; }
