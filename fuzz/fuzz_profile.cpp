// The INI reader and the language-text lookup on any file. The input is a key, a line
// break, then the file; the buffer size comes from the key's length.
#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "fakes/FakePlatform.h"
#include "platform/Profile.h"

using namespace lv;

namespace {

fakes::FakeProcess process;
QString languageFolder;

// The reader's promises: at most size-1 characters, a NUL behind them, nothing of the
// buffer touched after the NUL.
void readInto(const std::string& section, const std::string& key, const std::string& file, uint32_t size) {
    std::vector<char> buffer(size + 16, '\x7f');
    const uint32_t n = GetPrivateProfileStringA(section, key, "default", buffer.data(), size, file);
    if (size == 0) {
        fuzz::check(n == 0, "a zero-size buffer got characters");
    } else {
        fuzz::check(n < size, "more characters than the buffer holds");
        fuzz::check(buffer[n] == '\0', "no NUL behind the characters");
    }
    for (size_t i = size == 0 ? 0 : n + 1; i < buffer.size(); ++i)
        fuzz::check(buffer[i] == '\x7f', "the reader wrote behind the NUL");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    process.appPath = fuzz::scratch(QStringLiteral("profile"));
    languageFolder = process.appPath + QStringLiteral("/Lang");
    Services s;
    s.process = &process;
    installServices(s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\n');
    const QByteArray key = cut < 0 ? input : input.left(cut);
    const QByteArray content = cut < 0 ? QByteArray("") : input.mid(cut + 1);

    fuzz::emptyFolder(process.appPath);
    QDir().mkpath(languageFolder);
    const QString path = languageFolder + QStringLiteral("/Fuzz.ini");
    fuzz::writeFile(path, content);
    const std::string file = QFile::encodeName(path).toStdString();

    const std::string k = key.toStdString();
    readInto("Language Pack", k, file, uint32_t(key.size() % 40));
    readInto("Language Pack", k, file, 500);
    readInto(k, "01", file, 64);

    resetGlobals();
    languageFile = QStringLiteral("Fuzz.ini");
    const QString text = SetCaptionfromINI(QString::fromUtf8(key), QStringLiteral("Default text"));
    fuzz::check(text.size() <= 499, "a language text longer than its buffer", text.toUtf8());
    return 0;
}
