// Drives in their Windows shape on Linux.
//
// C: is the root file system. Optical drives (sr0, sr1, ... in numeric order) take the
// letters from D: on and are looked up afresh on every call, so a drive that comes or
// goes shows at the next drive-list rebuild. The drive table LUMIVUE_DRIVES, read once
// when the object is made, gives a letter a disc image or a device in place of what was
// found for it ("D=/srv/film.iso;E=/dev/sr1").
//
// A medium is opened anew for every question: a disc taken out or an image file removed
// answers as an empty drive at once. Optical devices are opened with O_NONBLOCK and their
// drive status asked first, so that looking at a drive never pulls its tray in.
//
// Folder tests on a drive compare names without regard to case, like Windows. A mounted
// medium is read through its mount point; otherwise the UDF tree is read with libudfread,
// and a disc without UDF through its ISO 9660 directory records.
#include "platform/LinuxDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <blkid/blkid.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <udfread/blockinput.h>
#include <udfread/udfread.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace lv {

namespace {

constexpr uint32_t FILE_CASE_SENSITIVE_SEARCH = 0x00000001;
constexpr uint32_t FILE_CASE_PRESERVED_NAMES = 0x00000002;
constexpr uint32_t FILE_UNICODE_ON_DISK = 0x00000004;
constexpr uint32_t FILE_READ_ONLY_VOLUME = 0x00080000;
constexpr uint32_t kSector = 2048;

struct Drive {
    char letter = 0;
    QString source;  // device node or disc image
};

// "D:", "D:\", "d:/" -> 'D'; anything else -> 0.
char rootLetter(const std::string& root) {
    if (root.size() < 2 || root.size() > 3 || root[1] != ':') return 0;
    if (root.size() == 3 && root[2] != '\\' && root[2] != '/') return 0;
    const unsigned char c = static_cast<unsigned char>(root[0]);
    if (!std::isalpha(c)) return 0;
    return static_cast<char>(std::toupper(c));
}

// A drive path "D:VIDEO_TS", "D:\Video_TS\x", "D:/x/y": the letter and the folder names
// below the root, "." and ".." resolved as Windows does.
bool splitDrivePath(const std::string& path, char* letter, QStringList* parts) {
    if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    *letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    parts->clear();
    const QString rest = QString::fromUtf8(path.data() + 2, qsizetype(path.size() - 2));
    for (const QString& p : rest.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            if (!parts->isEmpty()) parts->removeLast();
            continue;
        }
        parts->append(p);
    }
    return true;
}

QString fold(const QString& s) { return s.toCaseFolded(); }

// The folder below base named by parts, each matched without regard to case; "" if none.
QString resolveFolder(const QString& base, const QStringList& parts) {
    QString cur = base;
    if (!QFileInfo(cur).isDir()) return {};
    for (const QString& p : parts) {
        const QString exact = cur + QLatin1Char('/') + p;
        if (QFileInfo(exact).isDir()) {
            cur = exact;
            continue;
        }
        QString found;
        const QStringList names =
            QDir(cur).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& n : names)
            if (fold(n) == fold(p)) {
                found = n;
                break;
            }
        if (found.isEmpty()) return {};
        cur += QLatin1Char('/') + found;
    }
    return cur;
}

QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

// /proc/self/mounts escapes blanks and a few more as \ooo.
QString unescapeMountField(const QByteArray& f) {
    QByteArray out;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == '\\' && i + 3 < f.size()) {
            const QByteArray oct = f.mid(i + 1, 3);
            bool ok = false;
            const int v = oct.toInt(&ok, 8);
            if (ok && oct.size() == 3) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += f[i];
    }
    return QString::fromUtf8(out);
}

struct MountEntry {
    QString source;
    QString target;
    QString type;
};

std::vector<MountEntry> readMounts(const QString& file) {
    std::vector<MountEntry> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    // /proc files report no size: read until the end, not by size.
    const QByteArray all = f.readAll();
    for (const QByteArray& line : all.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3) continue;
        out.push_back({unescapeMountField(fields[0]), unescapeMountField(fields[1]),
                       unescapeMountField(fields[2])});
    }
    return out;
}

// An open medium: a device holding a disc, or an image file.
class Medium {
public:
    Medium() = default;
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;
    ~Medium() {
        if (fd_ >= 0) ::close(fd_);
    }

    // False with errno ENOMEDIUM for an empty drive, ENOENT for a missing image.
    bool open(const QString& source) {
        const QByteArray path = QFile::encodeName(source);
        struct stat st {};
        if (::stat(path.constData(), &st) != 0) return false;
        if (S_ISBLK(st.st_mode)) {
            fd_ = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0) return false;
            const int status = ::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT);
            if (status >= 0 && status != CDS_DISC_OK) {
                ::close(fd_);
                fd_ = -1;
                errno = ENOMEDIUM;
                return false;
            }
            uint64_t bytes = 0;
            if (::ioctl(fd_, BLKGETSIZE64, &bytes) == 0) size_ = bytes;
            return true;
        }
        if (!S_ISREG(st.st_mode)) {
            errno = ENOMEDIUM;
            return false;
        }
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return false;
        if (::fstat(fd_, &st) == 0) size_ = static_cast<uint64_t>(st.st_size);
        return true;
    }

    int fd() const { return fd_; }
    uint64_t size() const { return size_; }

    bool readAt(uint64_t offset, void* buf, size_t n) const {
        if (offset > size_ || n > size_ - offset) return false;
        char* p = static_cast<char*>(buf);
        while (n > 0) {
            const ssize_t r = ::pread(fd_, p, n, static_cast<off_t>(offset));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r;
            n -= size_t(r);
            offset += uint64_t(r);
        }
        return true;
    }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// libudfread reading through our own descriptor, so the device keeps its O_NONBLOCK open.
struct UdfInput {
    udfread_block_input base;
    const Medium* medium;
};
int udfInputRead(udfread_block_input* in, uint32_t lba, void* buf, uint32_t nblocks, int) {
    const Medium* m = reinterpret_cast<UdfInput*>(in)->medium;
    const uint64_t total = m->size() / kSector;
    if (lba >= total) return 0;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(nblocks, total - lba));
    return m->readAt(uint64_t(lba) * kSector, buf, size_t(n) * kSector) ? int(n) : -1;
}
uint32_t udfInputSize(udfread_block_input* in) {
    return static_cast<uint32_t>(reinterpret_cast<UdfInput*>(in)->medium->size() / kSector);
}

// The ECMA-167 volume recognition sequence: a UDF medium names NSR02 or NSR03 among the
// descriptors from sector 16 on. Asked first so that libudfread is not tried (and does not
// complain) on a disc that has no UDF at all.
bool hasUdfRecognition(const Medium& m) {
    static const char* const known[] = {"CD001", "BEA01", "TEA01", "BOOT2", "CDW02", "NSR02", "NSR03"};
    for (uint32_t s = 16; s < 16 + 64; ++s) {
        char id[6] = {};
        if (!m.readAt(uint64_t(s) * kSector + 1, id, 5)) return false;
        if (!std::strcmp(id, "NSR02") || !std::strcmp(id, "NSR03")) return true;
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return !std::strcmp(id, k); }))
            return false;
    }
    return false;
}

class UdfVolume {
public:
    explicit UdfVolume(const Medium& m) {
        if (!hasUdfRecognition(m)) return;
        input_.base.close = nullptr;  // the medium owns the descriptor
        input_.base.read = &udfInputRead;
        input_.base.size = &udfInputSize;
        input_.medium = &m;
        udf_ = udfread_init();
        if (udf_ && udfread_open_input(udf_, &input_.base) < 0) {
            udfread_close(udf_);
            udf_ = nullptr;
        }
    }
    ~UdfVolume() {
        if (udf_) udfread_close(udf_);
    }
    UdfVolume(const UdfVolume&) = delete;
    UdfVolume& operator=(const UdfVolume&) = delete;

    bool ok() const { return udf_ != nullptr; }
    QString volumeId() const {
        const char* id = udf_ ? udfread_get_volume_id(udf_) : nullptr;
        return id ? QString::fromUtf8(id) : QString();
    }

    bool hasFolder(const QStringList& parts) const {
        if (!udf_) return false;
        UDFDIR* dir = udfread_opendir(udf_, "/");
        for (const QString& p : parts) {
            if (!dir) return false;
            QByteArray match;
            udfread_dirent entry{};
            while (udfread_readdir(dir, &entry)) {
                if (entry.d_type != UDF_DT_DIR || !entry.d_name) continue;
                const QString name = QString::fromUtf8(entry.d_name);
                if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
                if (fold(name) == fold(p)) {
                    match = QByteArray(entry.d_name);
                    break;
                }
            }
            UDFDIR* next = match.isEmpty() ? nullptr : udfread_opendir_at(dir, match.constData());
            udfread_closedir(dir);
            dir = next;
        }
        if (!dir) return false;
        udfread_closedir(dir);
        return true;
    }

private:
    UdfInput input_{};
    udfread* udf_ = nullptr;
};

// ISO 9660 directory records, read with every length checked against the medium.
class IsoVolume {
public:
    explicit IsoVolume(const Medium& m) : m_(m) {
        // Volume descriptors from sector 16 until the terminator; Joliet's long names win.
        std::optional<Extent> primary, joliet;
        for (uint32_t s = 16; s < 16 + 64; ++s) {
            uint8_t vd[kSector];
            if (!m.readAt(uint64_t(s) * kSector, vd, kSector)) break;
            if (std::memcmp(vd + 1, "CD001", 5) != 0) break;
            if (vd[0] == 255) break;
            if (vd[0] != 1 && vd[0] != 2) continue;
            const uint8_t* root = vd + 156;
            if (root[0] < 34) continue;
            const Extent e{le32(root + 2), le32(root + 10)};
            if (vd[0] == 1 && !primary) primary = e;
            if (vd[0] == 2 && vd[88] == '%' && vd[89] == '/' &&
                (vd[90] == '@' || vd[90] == 'C' || vd[90] == 'E') && !joliet)
                joliet = e;
        }
        if (joliet) {
            root_ = joliet;
            joliet_ = true;
        } else {
            root_ = primary;
        }
    }

    bool ok() const { return root_.has_value(); }

    bool hasFolder(const QStringList& parts) const {
        if (!root_) return false;
        Extent cur = *root_;
        for (const QString& p : parts) {
            std::optional<Extent> next = child(cur, p);
            if (!next) return false;
            cur = *next;
        }
        return true;
    }

private:
    struct Extent {
        uint32_t lba;
        uint32_t length;
    };
    static uint32_t le32(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    std::optional<Extent> child(const Extent& dir, const QString& name) const {
        constexpr uint32_t kMaxDirectory = 16u << 20;  // far beyond any real directory
        if (dir.length == 0 || dir.length > kMaxDirectory) return std::nullopt;
        const uint32_t sectors = (dir.length + kSector - 1) / kSector;
        std::vector<uint8_t> buf(size_t(sectors) * kSector);
        if (!m_.readAt(uint64_t(dir.lba) * kSector, buf.data(), buf.size())) return std::nullopt;
        const QString want = fold(name);
        for (uint32_t s = 0; s < sectors; ++s) {
            const size_t end = size_t(s + 1) * kSector;
            size_t pos = size_t(s) * kSector;
            // Records never cross a sector; a zero length pads to the next one.
            while (pos + 34 <= end) {
                const uint8_t len = buf[pos];
                if (len == 0) break;
                if (len < 34 || pos + len > end) break;
                const uint8_t* r = buf.data() + pos;
                const uint8_t nameLen = r[32];
                pos += len;
                if (size_t(33) + nameLen > len) continue;
                if (!(r[25] & 0x02)) continue;                        // folders only
                if (nameLen == 1 && (r[33] == 0 || r[33] == 1)) continue;  // "." and ".."
                QString n;
                if (joliet_) {
                    for (size_t i = 0; i + 1 < nameLen; i += 2)
                        n += QChar(char16_t(uint16_t(r[33 + i]) << 8 | r[34 + i]));
                } else {
                    n = QString::fromLatin1(reinterpret_cast<const char*>(r + 33), nameLen);
                }
                const qsizetype semi = n.indexOf(QLatin1Char(';'));
                if (semi >= 0) n.truncate(semi);
                if (fold(n) == want) return Extent{le32(r + 2), le32(r + 10)};
            }
        }
        return std::nullopt;
    }

    const Medium& m_;
    std::optional<Extent> root_;
    bool joliet_ = false;
};

struct Probe {
    QString type;  // blkid's name: udf, iso9660, ...
    QString label;
    QString uuid;
};

std::optional<Probe> probe(const Medium& m) {
    blkid_probe pr = blkid_new_probe();
    if (!pr) return std::nullopt;
    std::optional<Probe> out;
    if (blkid_probe_set_device(pr, m.fd(), 0, 0) == 0) {
        blkid_probe_enable_superblocks(pr, 1);
        blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_TYPE | BLKID_SUBLKS_UUID);
        if (blkid_do_safeprobe(pr) == 0) {
            auto value = [&](const char* name) {
                const char* v = nullptr;
                size_t len = 0;
                if (blkid_probe_lookup_value(pr, name, &v, &len) != 0 || !v) return QString();
                return QString::fromUtf8(v);  // NUL-terminated; len counts the NUL
            };
            Probe p{value("TYPE"), value("LABEL"), value("UUID")};
            if (!p.type.isEmpty()) out = p;
        }
    }
    blkid_free_probe(pr);
    return out;
}

void putText(const QString& text, char* buf, uint32_t size) {
    if (!buf || size == 0) return;
    const QByteArray b = text.toUtf8();
    const size_t n = std::min<size_t>(size_t(b.size()), size - 1);
    std::memcpy(buf, b.constData(), n);
    buf[n] = '\0';
}

uint32_t serialOf(const QString& uuid) {
    uint32_t h = 2166136261u;  // FNV-1a: stable across runs, unlike qHash
    for (char c : uuid.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return uuid.isEmpty() ? 0 : h;
}

// Each malformed table entry is reported once for the life of the process.
void reportBadEntry(const QString& entry) {
    static std::mutex mutex;
    static QSet<QString> reported;
    std::lock_guard lock(mutex);
    if (reported.contains(entry)) return;
    reported.insert(entry);
    std::fprintf(stderr,
                 "Lumivue: LUMIVUE_DRIVES: ignoring \"%s\"; each entry is LETTER=PATH with a "
                 "drive letter other than C and a device or disc image\n",
                 entry.toLocal8Bit().constData());
    std::fflush(stderr);
}

std::map<char, QString> readDriveTable() {
    std::map<char, QString> table;
    const QString text = qEnvironmentVariable("LUMIVUE_DRIVES");
    for (const QString& raw : text.split(QLatin1Char(';'))) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString letter = eq < 0 ? QString() : entry.left(eq).trimmed();
        const QString path = eq < 0 ? QString() : entry.mid(eq + 1).trimmed();
        const QChar l = letter.size() == 1 ? letter[0].toUpper() : QChar();
        if (eq < 0 || letter.size() != 1 || l < QLatin1Char('A') || l > QLatin1Char('Z') ||
            l == QLatin1Char('C') || path.isEmpty()) {
            reportBadEntry(entry);
            continue;
        }
        // A relative path names a file in the working folder, also one that begins with
        // ':', which QFileInfo alone would take for a Qt resource.
        const QString absolute = path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path;
        table[static_cast<char>(l.toLatin1())] = QFileInfo(absolute).absoluteFilePath();
    }
    return table;
}

class LinuxDrives final : public IDrives {
public:
    explicit LinuxDrives(const DrivesSystem& system) : sys_(system), table_(readDriveTable()) {}

    uint32_t GetLogicalDriveStringsA(uint32_t bufferLength, char* buffer) override {
        std::string s;
        s += "C:\\";
        s += '\0';
        for (const auto& [letter, d] : optical()) {
            s += letter;
            s += ":\\";
            s += '\0';
        }
        const uint32_t needed = static_cast<uint32_t>(s.size() + 1);
        if (!buffer || bufferLength < needed) return needed;
        std::memcpy(buffer, s.data(), s.size());
        buffer[s.size()] = '\0';
        return static_cast<uint32_t>(s.size());
    }

    uint32_t GetDriveTypeA(const std::string& root) override {
        const char l = rootLetter(root);
        if (l == 'C') return DRIVE_FIXED;
        if (l && find(l)) return DRIVE_CDROM;
        return DRIVE_NO_ROOT_DIR;
    }

    int GetVolumeInformationA(const std::string& root, char* volumeName, uint32_t volumeNameSize,
                              uint32_t* serialNumber, uint32_t* maxComponentLength,
                              uint32_t* fileSystemFlags, char* fileSystemName,
                              uint32_t fileSystemNameSize) override {
        const char l = rootLetter(root);
        if (l == 'C') {
            QString fs;
            for (const MountEntry& e : readMounts(sys_.mounts))
                if (e.target == QLatin1String("/")) fs = e.type;  // the last mount on / is the one seen
            putText(QSysInfo::machineHostName(), volumeName, volumeNameSize);
            putText(fs, fileSystemName, fileSystemNameSize);
            if (serialNumber) *serialNumber = 0;
            if (maxComponentLength) *maxComponentLength = 255;
            if (fileSystemFlags) *fileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES;
            return 1;
        }
        const std::optional<Drive> d = l ? find(l) : std::nullopt;
        if (!d) return 0;
        Medium m;
        if (!m.open(d->source)) return 0;
        std::optional<Probe> p = probe(m);
        if (!p) return 0;
        QString fsName;
        if (p->type == QLatin1String("udf")) {
            fsName = QStringLiteral("UDF");
        } else if (p->type == QLatin1String("iso9660")) {
            // A disc with both file systems is a UDF disc, whatever the prober saw first.
            UdfVolume udf(m);
            if (udf.ok()) {
                fsName = QStringLiteral("UDF");
                const QString udfLabel = udf.volumeId();
                if (!udfLabel.isEmpty()) p->label = udfLabel;  // the name Windows shows for it
            } else {
                fsName = QStringLiteral("CDFS");
            }
        } else {
            fsName = p->type.toUpper();
        }
        putText(p->label, volumeName, volumeNameSize);
        putText(fsName, fileSystemName, fileSystemNameSize);
        if (serialNumber) *serialNumber = serialOf(p->uuid);
        if (maxComponentLength) *maxComponentLength = fsName == QLatin1String("CDFS") ? 110 : 254;
        if (fileSystemFlags)
            *fileSystemFlags = FILE_READ_ONLY_VOLUME | (fsName == QLatin1String("UDF") ? FILE_UNICODE_ON_DISK : 0);
        return 1;
    }

    int GetDiskFreeSpaceExA(const std::string& directory, uint64_t* freeBytesAvailable,
                            uint64_t* totalBytes, uint64_t* totalFreeBytes) override {
        QString folder;
        char l = 0;
        QStringList parts;
        if (splitDrivePath(directory, &l, &parts)) {
            if (l == 'C') {
                folder = resolveFolder(QStringLiteral("/"), parts);
            } else {
                const std::optional<Drive> d = find(l);
                if (!d) return 0;
                const QString mp = mountPointOf(*d);
                if (mp.isEmpty()) {
                    // An unmounted disc is read-only space: nothing free, if a disc is there.
                    Medium m;
                    if (!m.open(d->source) || (!parts.isEmpty() && !FolderExists(directory))) return 0;
                    if (freeBytesAvailable) *freeBytesAvailable = 0;
                    if (totalBytes) *totalBytes = m.size();
                    if (totalFreeBytes) *totalFreeBytes = 0;
                    return 1;
                }
                folder = resolveFolder(mp, parts);
            }
        } else {
            folder = QString::fromStdString(directory);
            if (!QFileInfo(folder).isDir()) folder.clear();
        }
        if (folder.isEmpty()) return 0;
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) return 0;
        if (freeBytesAvailable) *freeBytesAvailable = uint64_t(st.f_bavail) * st.f_frsize;
        if (totalBytes) *totalBytes = uint64_t(st.f_blocks) * st.f_frsize;
        if (totalFreeBytes) *totalFreeBytes = uint64_t(st.f_bfree) * st.f_frsize;
        return 1;
    }

    bool FolderExists(const std::string& path) override {
        char l = 0;
        QStringList parts;
        if (!splitDrivePath(path, &l, &parts)) {
            if (path.empty()) return false;  // QDir would take "" for the working folder
            if (path[0] == '\\' && (path.size() < 2 || path[1] != '\\')) {
                // "\Video_TS": the root of the current drive, which is always C: here.
                splitDrivePath("C:" + path, &l, &parts);
                return !resolveFolder(QStringLiteral("/"), parts).isEmpty();
            }
            return QFileInfo(QString::fromStdString(path)).isDir();
        }
        if (l == 'C') return !resolveFolder(QStringLiteral("/"), parts).isEmpty();
        const std::optional<Drive> d = find(l);
        if (!d) return false;
        const QString mp = mountPointOf(*d);
        if (!mp.isEmpty()) return !resolveFolder(mp, parts).isEmpty();
        Medium m;
        if (!m.open(d->source)) return false;
        UdfVolume udf(m);
        if (udf.ok()) return udf.hasFolder(parts);
        IsoVolume iso(m);
        return iso.hasFolder(parts);
    }

    std::string DeviceOf(const std::string& letterColon) override {
        const char l = rootLetter(letterColon);
        if (!l || l == 'C') return {};
        const std::optional<Drive> d = find(l);
        return d ? d->source.toStdString() : std::string();
    }

    std::string RootForMountPoint(const std::string& folder) override {
        const QString want = canonical(QString::fromStdString(folder));
        const std::vector<MountEntry> mounts = readMounts(sys_.mounts);
        for (const auto& [letter, d] : optical()) {
            for (const QString& mp : mountPointsOf(d, mounts))
                if (canonical(mp) == want) return std::string(1, letter) + ":\\";
        }
        return {};
    }

private:
    // Optical drives by letter: sr0, sr1, ... from D: on, then the table over them.
    std::map<char, Drive> optical() const {
        std::vector<std::pair<unsigned long, QString>> found;
        for (const QString& name : QDir(sys_.sysClassBlock).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (!name.startsWith(QLatin1String("sr")) || name.size() < 3) continue;
            bool ok = false;
            const unsigned long n = name.mid(2).toULong(&ok);
            if (!ok || !name.mid(2).front().isDigit()) continue;
            found.emplace_back(n, name);
        }
        std::sort(found.begin(), found.end());
        std::map<char, Drive> drives;
        char letter = 'D';
        for (const auto& [n, name] : found) {
            if (letter > 'Z') break;
            drives[letter] = Drive{letter, sys_.devDir + QLatin1Char('/') + name};
            ++letter;
        }
        for (const auto& [l, source] : table_) drives[l] = Drive{l, source};
        return drives;
    }

    std::optional<Drive> find(char letter) const {
        if (letter == 'C') return std::nullopt;
        const std::map<char, Drive> drives = optical();
        auto it = drives.find(letter);
        if (it == drives.end()) return std::nullopt;
        return it->second;
    }

    std::vector<QString> mountPointsOf(const Drive& d, const std::vector<MountEntry>& mounts) const {
        std::vector<QString> out;
        const QByteArray src = QFile::encodeName(d.source);
        struct stat st {};
        const bool isDevice = ::stat(src.constData(), &st) == 0 && S_ISBLK(st.st_mode);
        const QString image = isDevice ? QString() : canonical(d.source);
        for (const MountEntry& e : mounts) {
            if (!e.source.startsWith(QLatin1Char('/'))) continue;
            if (isDevice) {
                struct stat ms {};
                if (::stat(QFile::encodeName(e.source).constData(), &ms) == 0 && S_ISBLK(ms.st_mode) &&
                    ms.st_rdev == st.st_rdev)
                    out.push_back(e.target);
                continue;
            }
            if (canonical(e.source) == image) {  // some mounters name the image itself
                out.push_back(e.target);
                continue;
            }
            const QString base = QFileInfo(e.source).fileName();
            if (!base.startsWith(QLatin1String("loop"))) continue;
            QFile f(sys_.sysBlock + QLatin1Char('/') + base + QStringLiteral("/loop/backing_file"));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString backing = QString::fromUtf8(f.readAll()).trimmed();
            if (!backing.isEmpty() && canonical(backing) == image) out.push_back(e.target);
        }
        return out;
    }

    QString mountPointOf(const Drive& d) const {
        for (const QString& mp : mountPointsOf(d, readMounts(sys_.mounts)))
            if (QFileInfo(mp).isDir()) return mp;
        return {};
    }

    DrivesSystem sys_;
    std::map<char, QString> table_;
};

}  // namespace

std::unique_ptr<IDrives> makeLinuxDrives(const DrivesSystem& system) {
    return std::make_unique<LinuxDrives>(system);
}

std::unique_ptr<IDrives> makeLinuxDrives() { return makeLinuxDrives(DrivesSystem{}); }

}  // namespace lv
