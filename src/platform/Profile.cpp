#include "Profile.h"

#include <QString>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Names are compared without regard to case; non-ASCII names through Unicode case folding.
bool sameName(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    }
    const QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

// Language files have long been written in the Windows code page of western Europe:
// bytes that are not UTF-8 are read as Windows-1252. A Qt without code pages gets
// Latin-1, which differs from it only in 0x80-0x9F.
std::string fromWindows1252(const std::string& data) {
    const QByteArrayView bytes(data.data(), static_cast<qsizetype>(data.size()));
    QStringDecoder cp1252("windows-1252");
    const QString text = cp1252.isValid() ? QString(cp1252(bytes)) : QString::fromLatin1(bytes);
    return text.toStdString();
}

// The whole file as UTF-8 bytes, or false when it is missing, not a regular file or
// cannot be read. Files saved as UTF-16 (with a byte order mark) are converted, as the
// Windows reader accepts them too; a UTF-8 byte order mark is dropped; any other text that
// is not valid UTF-8 is Windows-1252.
bool readProfileFile(const std::string& fileName, std::string* out) {
    if (fileName.empty()) return false;
    // O_NONBLOCK so that a FIFO in the way cannot hang the caller before fstat rejects it.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        data.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);

    auto starts = [&](const char* bom, size_t n) {
        return data.size() >= n && std::memcmp(data.data(), bom, n) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) {
        data.erase(0, 3);
    } else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        const bool little = data[0] == '\xFF';
        QString text;
        text.reserve(static_cast<qsizetype>(data.size() / 2));
        for (size_t i = 2; i + 1 < data.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(data[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(data[little ? i + 1 : i]);
            text += QChar(static_cast<char16_t>(hi << 8 | lo));
        }
        data = text.toStdString();
    }
    if (!QByteArrayView(data.data(), static_cast<qsizetype>(data.size())).isValidUtf8())
        data = fromWindows1252(data);
    *out = std::move(data);
    return true;
}

// Finds key in the first section named section. Returns true with the value (blanks
// around it and one pair of enclosing quotes dropped, cut at a NUL byte) when the key
// is there; false when the section or the key is missing.
bool findValue(const std::string& data, std::string_view section, std::string_view key,
               std::string* value) {
    section = trim(section);
    key = trim(key);
    if (key.empty()) return false;
    // Lines before the first section header belong to no section at all; "[]" is the
    // section with the empty name.
    bool inSection = false;
    bool seenSection = false;
    const char* p = data.data();
    const char* end = p + data.size();
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
        std::string_view line = trim(std::string_view(p, static_cast<size_t>(lineEnd - p)));
        p = lineEnd < end ? lineEnd + 1 : end;
        if (line.empty()) continue;

        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close != std::string_view::npos) {
                // Only the first section of a name counts; a later one of the same
                // name is not looked at.
                if (inSection) return false;
                if (!seenSection && sameName(trim(line.substr(1, close - 1)), section)) {
                    inSection = true;
                    seenSection = true;
                }
                continue;
            }
            // "[" without "]" is no section header; it reads as a line of the section.
        }
        if (!inSection) continue;

        // A line without "=" is no key (a comment, a stray word): passed over.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (!sameName(trim(line.substr(0, eq)), key)) continue;
        std::string_view v = trim(line.substr(eq + 1));
        const size_t nul = v.find('\0');
        if (nul != std::string_view::npos) v = trim(v.substr(0, nul));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        value->assign(v.data(), v.size());
        return true;
    }
    return false;
}

}  // namespace

uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                  const std::string& defaultText, char* buffer, uint32_t size,
                                  const std::string& fileName) {
    if (!buffer || size == 0) return 0;
    std::string value;
    bool found = false;
    try {
        std::string data;
        if (readProfileFile(fileName, &data)) found = findValue(data, section, key, &value);
    } catch (...) {
        found = false;  // a file too large to hold reads as missing
    }
    if (!found) {
        // As on Windows, blanks at the end of the default are not copied.
        std::string_view d = defaultText;
        while (!d.empty() && isBlank(d.back())) d.remove_suffix(1);
        value.assign(d.data(), d.size());
    }
    size_t n = value.size();
    if (n > size - 1) {
        n = size - 1;
        // Never cut a UTF-8 sequence in two.
        for (int back = 0; back < 3 && n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80;
             ++back)
            --n;
    }
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

}  // namespace lv
