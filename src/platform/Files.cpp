#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "Failure.h"

namespace lv {

namespace {

[[noreturn]] void fail(int number, const char* description) {
    throw RuntimeFailure(number, description);
}

[[noreturn]] void pastEnd() { fail(failure::InputPastEndOfFile, "Input past end of file"); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
// A byte (-1: the end of the file) that ends an item.
bool endsItem(int c) { return c < 0 || c == ',' || isLineEnd(char(c)); }

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// A number as the files hold it: optional sign, digits with an optional fraction, an
// optional exponent. Anything else is not a number.
bool parseNumber(const QByteArray& token, double* value) {
    const char* p = token.constData();
    const char* end = p + token.size();
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') ++p, ++digits;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        int expDigits = 0;
        while (p < end && *p >= '0' && *p <= '9') ++p, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (p != end) return false;
    bool ok = false;
    *value = token.toDouble(&ok);  // locale-independent; infinity on overflow
    return ok || std::isinf(*value);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SequentialReader

SequentialReader::SequentialReader(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        fail(failure::FileNotFound, "File not found");
    // Only plain files: a folder, a device or a FIFO under the name could never be read
    // to its end.
    auto file = std::make_unique<QFile>(path);
    if (!S_ISREG(st.st_mode) || !file->open(QIODevice::ReadOnly))
        fail(failure::PathFileAccessError, "Path/File access error");
    file_ = std::move(file);
}

SequentialReader::~SequentialReader() = default;

void SequentialReader::close() {
    file_.reset();
    buffer_.clear();
    pos_ = 0;
}

bool SequentialReader::isOpen() const { return file_ != nullptr; }

// The file is read in small pieces as the items need them, so a huge file costs no more
// than the items actually read.
int SequentialReader::peek() {
    if (pos_ >= buffer_.size()) {
        buffer_ = file_->read(16 * 1024);
        pos_ = 0;
        if (buffer_.isEmpty()) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_]);
}

// The delimiter behind an item: a comma, CR LF, or CR or LF alone.
void SequentialReader::consumeDelimiter() {
    const int c = peek();
    if (c == ',' || c == '\n') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (peek() == '\n') ++pos_;
    }
}

int SequentialReader::skipBlanks() {
    int c;
    while ((c = peek()) >= 0 && isBlank(char(c))) ++pos_;
    return c;
}

void SequentialReader::startItem() {
    if (!file_) fail(failure::BadFileNameOrNumber, "Bad file name or number");
    if (skipBlanks() < 0) pastEnd();
}

QString SequentialReader::inputText() {
    startItem();
    QByteArray text;
    if (peek() == '"') {
        // Runs to the closing quote, line ends included; a doubled quote inside stands
        // for one quote (that is how our writer stores texts holding quotes).
        ++pos_;
        for (int c; (c = peek()) >= 0;) {
            ++pos_;
            if (c == '"') {
                if (peek() != '"') break;
                ++pos_;
            }
            text += char(c);
        }
        // Whatever stands between the closing quote and the next comma or line end is
        // not part of the item.
        while (!endsItem(peek())) ++pos_;
    } else {
        for (int c; !endsItem(c = peek()); ++pos_) text += char(c);
        while (!text.isEmpty() && isBlank(text.back())) text.chop(1);
    }
    consumeDelimiter();
    return QString::fromUtf8(text);
}

int16_t SequentialReader::inputInt16() {
    startItem();
    QByteArray token;
    for (int c; !endsItem(c = peek()) && !isBlank(char(c)); ++pos_) token += char(c);
    skipBlanks();
    consumeDelimiter();

    // An empty item (an empty line) and an item that is not a number read as 0.
    double value = 0;
    if (!parseNumber(token, &value)) return 0;
    // Fractions round half to even, as an integer conversion of the classic runtime does.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) fail(failure::Overflow, "Overflow");
    return static_cast<int16_t>(rounded);
}

// ---------------------------------------------------------------------------------------
// SequentialWriter

namespace {

// The failure of a file write, under the cause the system gave.
[[noreturn]] void failWrite(const QSaveFile& file) {
    const std::string cause = file.errorString().toStdString();
    if (file.error() == QFileDevice::ResourceError) fail(failure::DiskFull, cause.c_str());
    fail(failure::PathFileAccessError, cause.c_str());
}

}  // namespace

SequentialWriter::SequentialWriter(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {
    // Unbuffered, so that each write meets a full disk itself rather than a flush that the
    // commit would not report.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failWrite(*file_);
}

SequentialWriter::~SequentialWriter() {
    if (file_) file_->cancelWriting();  // never closed: the old file stays as it was
}

void SequentialWriter::printLine(const QByteArray& bytes) {
    if (!file_) fail(failure::BadFileNameOrNumber, "Bad file name or number");
    const QByteArray line = bytes + "\r\n";
    if (file_->write(line) != line.size()) failWrite(*file_);
}

void SequentialWriter::close() {
    if (!file_) return;
    const std::unique_ptr<QSaveFile> file = std::move(file_);
    // Flushed to the disk and renamed over the old file.
    if (!file->commit()) failWrite(*file);
}

// ---------------------------------------------------------------------------------------
// Single calls

void appendToFile(const QString& path, const QByteArray& bytes) {
    std::FILE* f = std::fopen(nativePath(path).constData(), "ab");
    if (!f) fail(failure::PathFileAccessError, "Path/File access error");
    const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    const int closed = std::fclose(f);
    if (written != static_cast<size_t>(bytes.size()) || closed != 0)
        fail(failure::PathFileAccessError, "Path/File access error");
}

void deleteFile(const QString& path) {
    const QByteArray p = nativePath(path);
    struct stat st {};
    if (path.isEmpty() || ::lstat(p.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        fail(failure::FileNotFound, "File not found");
    // unlink removes a link itself, never what it points to.
    if (::unlink(p.constData()) != 0) fail(failure::PathFileAccessError, "Path/File access error");
}

bool fileExists(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isSharedFolder(const QString& folder) {
    struct stat st {};
    return ::stat(nativePath(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_mode & S_IWOTH) != 0;
}

bool replaceFileWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // The flush reports a full disk: a commit after a buffered write that met one would
    // still put the short file in place. An uncommitted file is dropped.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() && f.commit();
}

// ---------------------------------------------------------------------------------------
// FileList

namespace {

// '*' any run, '?' one character; compared after case folding.
bool wildcardMatch(const QString& name, const QString& pattern) {
    const QString n = name.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    qsizetype ni = 0, pi = 0, starP = -1, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi] == n[ni])) {
            ++ni, ++pi;
        } else if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            starP = pi++;
            starN = ni;
        } else if (starP >= 0) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*')) ++pi;
    return pi == p.size();
}

// A pattern list as the control takes it: "*.jpg;*.png". As on Windows, "name.*" also
// matches a name without any extension, so "*.*" lists every file.
bool matchesPattern(const QString& name, const QString& patternList) {
    const QStringList parts = patternList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        if (wildcardMatch(name, part)) return true;
        if (part.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
            wildcardMatch(name, part.left(part.size() - 2)))
            return true;
    }
    return false;
}

}  // namespace

FileList::FileList(const QString& pattern) : pattern_(pattern) {}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    if (folder_.isEmpty()) return;
    try {
        refresh();
    } catch (const RuntimeFailure&) {
        names_.clear();  // the folder went away: nothing of it can be listed
    }
}

void FileList::setPath(const QString& folder) {
    const QString previous = folder_;
    folder_ = folder;
    try {
        refresh();
    } catch (...) {
        folder_ = previous;
        throw;
    }
}

void FileList::refresh() {
    const QFileInfo info(folder_);
    if (folder_.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        fail(failure::PathNotFound, "Path not found");
    // Plain files only: no folders, no links, no devices; hidden files are not listed.
    const QFileInfoList entries = QDir(folder_).entryInfoList(QDir::Files | QDir::NoSymLinks);
    QStringList names;
    for (const QFileInfo& fi : entries)
        if (!fi.isSymLink() && fi.isFile() && matchesPattern(fi.fileName(), pattern_))
            names << fi.fileName();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    names_ = names;
}

QString FileList::List(int index) const {
    if (index < 0 || index >= names_.size())
        fail(failure::SubscriptOutOfRange, "Subscript out of range");
    return names_[index];
}

}  // namespace lv
