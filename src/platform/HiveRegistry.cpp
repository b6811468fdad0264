// The registry as a per-user hive file.
//
// The hive is a tree of keys under three roots. Key and value names are compared without
// regard to case and keep the case they were created with. Values hold a type and raw
// bytes, exactly as they were written: REG_SZ text is stored without a NUL when it was
// given without one, and the NUL is added only when it is read back.
//
// File format (text, ASCII only, one item per line):
//
//     ; Lumivue registry hive 1
//     [HKEY_CURRENT_USER\Control Panel\Desktop]
//     @=1:                           the default value, REG_SZ, 0 bytes
//     "Wallpaper"=1:2f686f6d65       a named value: type (decimal) ':' data (hex)
//
// The first line is the header above. Every key is written as its own "[root\path]" line,
// keys without values included, and its values follow it. Key and value names are
// percent-encoded wherever they hold '%', '\', '"', '[', ']', '=', control characters or
// bytes outside ASCII, so any name survives a round trip. Blank lines and lines starting
// with ';' are ignored. A file that breaks any of these rules is not used: it is renamed
// aside (registry.hive.corrupt-<time>) and a new hive is started, so a damaged file never
// stops the program and is never lost either.
//
// Keys nest at most 512 levels below their root, as on Windows: a file with a deeper key is
// unreadable like any other broken file, and creating a deeper key fails. Nothing walks the
// tree by recursion, so no file can exhaust the stack.
//
// The file is rewritten whole after every change, through a temporary file that is then
// renamed over it, so a crash leaves either the old or the new hive, never half of one.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace lv {

namespace {

constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_KEY_DELETED = 1018;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr size_t kMaxDepth = 512;

const char kHeader[] = "; Lumivue registry hive 1";
const char kShellFoldersPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

QString fold(const std::string& name) { return QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded(); }

std::vector<std::string> splitPath(const std::string& path) {
    // Empty components (a doubled or trailing backslash) name nothing and are skipped.
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '\\') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

struct Value {
    std::string name;  // as written
    uint32_t type = REG_NONE;
    QByteArray data;
};

struct Key {
    std::string name;  // as created
    Key* parent = nullptr;
    bool deleted = false;
    std::map<QString, std::shared_ptr<Key>> children;  // by folded name
    std::map<QString, Value> values;                    // by folded name; "" = default value

    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Takes the subtree apart level by level instead of letting each key's destructor
    // destroy its children in turn.
    ~Key() {
        std::vector<std::shared_ptr<Key>> pending;
        auto takeChildren = [&pending](Key& k) {
            for (auto& entry : k.children) pending.push_back(std::move(entry.second));
            k.children.clear();
        };
        takeChildren(*this);
        while (!pending.empty()) {
            std::shared_ptr<Key> k = std::move(pending.back());
            pending.pop_back();
            if (k.use_count() == 1) takeChildren(*k);  // a key still open keeps its subtree
        }
    }

    Key* child(const std::string& n) const {
        auto it = children.find(fold(n));
        return it == children.end() ? nullptr : it->second.get();
    }
    // Levels below the root.
    size_t depth() const {
        size_t d = 0;
        for (const Key* k = parent; k; k = k->parent) ++d;
        return d;
    }
};

struct RootInfo {
    HKEY handle;
    const char* name;
};
const RootInfo kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
};

// Names in the file: percent-encoding for anything that could break a line's syntax.
QByteArray encodeName(const std::string& name) {
    return QByteArray::fromStdString(name).toPercentEncoding(" !#$&'()*+,-./:;<>?@^_`{|}~");
}
std::string decodeName(const QByteArray& text) { return QByteArray::fromPercentEncoding(text).toStdString(); }

bool validHex(const QByteArray& s) {
    if (s.size() % 2) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
bool validEncoded(const QByteArray& s) {
    // Only printable ASCII, and every '%' followed by two hex digits.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c > 0x7e) return false;
        if (c == '%') {
            if (i + 2 >= s.size()) return false;
            if (!std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
                return false;
            i += 2;
        }
    }
    return true;
}

// The desktop folder of the XDG user dirs, as xdg-user-dir gives it: the user-dirs.dirs
// entry, else the environment's XDG_DESKTOP_DIR, else ~/Desktop.
QString xdgConfigHome() {
    const QString v = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!v.isEmpty() && QDir::isAbsolutePath(v)) return v;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString userDirFromFile(const QString& file, const QByteArray& variable) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString found;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed() != variable) continue;
        QByteArray v = line.mid(eq + 1).trimmed();
        if (v.size() < 2 || !v.startsWith('"') || !v.endsWith('"')) continue;
        v = v.mid(1, v.size() - 2);
        // The file's own escaping: a backslash takes the next character literally.
        QByteArray plain;
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            plain += v[i];
        }
        QString path = QString::fromUtf8(plain);
        if (path.startsWith(QStringLiteral("$HOME")) &&
            (path.size() == 5 || path[5] == QLatin1Char('/')))
            path = QDir::homePath() + path.mid(5);
        else if (!path.startsWith(QLatin1Char('/')))
            continue;  // only absolute paths and $HOME-relative ones are allowed
        found = path;  // the last entry wins, as when the shell sources the file
    }
    return found;
}

QString xdgDesktopDir() {
    QString d = userDirFromFile(xdgConfigHome() + QStringLiteral("/user-dirs.dirs"), "XDG_DESKTOP_DIR");
    if (d.isEmpty()) {
        const QString env = qEnvironmentVariable("XDG_DESKTOP_DIR");
        if (!env.isEmpty() && QDir::isAbsolutePath(env)) d = env;
    }
    if (d.isEmpty()) d = QDir::homePath() + QStringLiteral("/Desktop");
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    return d;
}

QString xdgDataHome() {
    QString d = qEnvironmentVariable("XDG_DATA_HOME");
    if (d.isEmpty() || !QDir::isAbsolutePath(d)) d = QDir::homePath() + QStringLiteral("/.local/share");
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    return d;
}

class HiveRegistry final : public IRegistry {
public:
    explicit HiveRegistry(const QString& path) : path_(path) {
        for (const RootInfo& r : kRoots) {
            roots_[r.handle] = std::make_shared<Key>();
            roots_[r.handle]->name = r.name;
        }
        bool fresh = true;
        if (!path_.isEmpty() && QFileInfo::exists(path_)) {
            if (load()) {
                fresh = false;
            } else {
                // Start anew, but only write over nothing: keep the unreadable file aside.
                for (auto& [h, k] : roots_) {
                    k->children.clear();
                    k->values.clear();
                }
                if (!keepAside()) persist_ = false;
            }
        }
        if (fresh) {
            ensure(HKEY_LOCAL_MACHINE,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoPlayHandlers\\"
                   "EventHandlers\\PlayDVDMovieOnArrival");
            ensure(HKEY_CLASSES_ROOT, "DVD\\shell");
            ensure(HKEY_CURRENT_USER, "Control Panel\\Desktop");
        }
        ensure(HKEY_CURRENT_USER, kShellFoldersPath);
        if (fresh) save();
    }

    long RegOpenKeyA(HKEY root, const std::string& subKey, HKEY* result) override {
        return open(root, subKey, result, false);
    }
    long RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t, uint32_t, HKEY* result) override {
        return open(root, subKey, result, false);
    }
    long RegCreateKeyA(HKEY root, const std::string& subKey, HKEY* result) override {
        return open(root, subKey, result, true);
    }

    long RegQueryValueExA(HKEY hkey, const std::string& valueName, uint32_t* type, uint8_t* data,
                          uint32_t* size) override {
        std::lock_guard lock(mutex_);
        long rc = ERROR_SUCCESS;
        Key* key = resolve(hkey, &rc);
        if (!key) return rc;
        if (data && !size) return ERROR_INVALID_PARAMETER;
        Value v;
        auto it = key->values.find(fold(valueName));
        if (it != key->values.end())
            v = it->second;
        else if (!shellFolderValue(key, valueName, &v))
            return ERROR_FILE_NOT_FOUND;

        const bool text = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
        const bool addNul = text && (v.data.isEmpty() || v.data.back() != '\0');
        const uint32_t needed = static_cast<uint32_t>(v.data.size()) + (addNul ? 1 : 0);
        if (type) *type = v.type;
        if (!data) {
            if (size) *size = needed;
            return ERROR_SUCCESS;
        }
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (!v.data.isEmpty()) std::memcpy(data, v.data.constData(), size_t(v.data.size()));
        if (addNul) data[v.data.size()] = 0;
        *size = needed;
        return ERROR_SUCCESS;
    }

    long RegSetValueExA(HKEY hkey, const std::string& valueName, uint32_t, uint32_t type,
                        const uint8_t* data, uint32_t size) override {
        std::lock_guard lock(mutex_);
        long rc = ERROR_SUCCESS;
        Key* key = resolve(hkey, &rc);
        if (!key) return rc;
        if (!data && size > 0) return ERROR_INVALID_PARAMETER;
        Value& v = key->values[fold(valueName)];
        v.name = valueName;
        v.type = type;
        v.data = size ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)) : QByteArray();
        save();
        return ERROR_SUCCESS;
    }

    long RegDeleteKeyA(HKEY root, const std::string& subKey) override {
        std::lock_guard lock(mutex_);
        long rc = ERROR_SUCCESS;
        Key* base = resolve(root, &rc);
        if (!base) return rc;
        const std::vector<std::string> parts = splitPath(subKey);
        if (parts.empty()) return ERROR_ACCESS_DENIED;  // a key never deletes itself
        Key* k = base;
        for (const std::string& p : parts) {
            k = k->child(p);
            if (!k) return ERROR_FILE_NOT_FOUND;
        }
        if (!k->children.empty()) return ERROR_ACCESS_DENIED;
        Key* parent = k->parent;
        auto it = parent->children.find(fold(k->name));
        it->second->deleted = true;  // open handles to it now fail
        parent->children.erase(it);
        save();
        return ERROR_SUCCESS;
    }

    long RegDeleteValueA(HKEY hkey, const std::string& valueName) override {
        std::lock_guard lock(mutex_);
        long rc = ERROR_SUCCESS;
        Key* key = resolve(hkey, &rc);
        if (!key) return rc;
        if (key->values.erase(fold(valueName)) == 0) return ERROR_FILE_NOT_FOUND;
        save();
        return ERROR_SUCCESS;
    }

    long RegCloseKey(HKEY hkey) override {
        std::lock_guard lock(mutex_);
        if (roots_.count(hkey)) return ERROR_SUCCESS;  // predefined keys are never closed
        return handles_.erase(hkey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }

private:
    // The key behind a handle: a predefined root or an open handle.
    Key* resolve(HKEY h, long* rc) {
        auto r = roots_.find(h);
        if (r != roots_.end()) return r->second.get();
        auto it = handles_.find(h);
        if (it == handles_.end()) {
            *rc = ERROR_INVALID_HANDLE;
            return nullptr;
        }
        if (it->second->deleted) {
            *rc = ERROR_KEY_DELETED;
            return nullptr;
        }
        return it->second.get();
    }

    std::shared_ptr<Key> sharedOf(Key* k) {
        if (!k->parent) {
            for (auto& [h, r] : roots_)
                if (r.get() == k) return r;
        }
        return k->parent->children.at(fold(k->name));
    }

    long open(HKEY root, const std::string& subKey, HKEY* result, bool create) {
        std::lock_guard lock(mutex_);
        if (!result) return ERROR_INVALID_PARAMETER;
        *result = 0;
        long rc = ERROR_SUCCESS;
        Key* k = resolve(root, &rc);
        if (!k) return rc;
        const std::vector<std::string> parts = splitPath(subKey);
        // No key lies deeper, so there is nothing to open either.
        if (k->depth() + parts.size() > kMaxDepth)
            return create ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND;
        bool changed = false;
        for (const std::string& p : parts) {
            Key* c = k->child(p);
            if (!c) {
                if (!create) return ERROR_FILE_NOT_FOUND;
                auto n = std::make_shared<Key>();
                n->name = p;
                n->parent = k;
                c = n.get();
                k->children[fold(p)] = std::move(n);
                changed = true;
            }
            k = c;
        }
        const HKEY h = nextHandle_;
        nextHandle_ += 4;  // handles are never reused, so a closed one stays invalid
        handles_[h] = sharedOf(k);
        *result = h;
        if (changed) save();
        return ERROR_SUCCESS;
    }

    void ensure(HKEY root, const std::string& path) {
        Key* k = roots_[root].get();
        for (const std::string& p : splitPath(path)) {
            Key* c = k->child(p);
            if (!c) {
                auto n = std::make_shared<Key>();
                n->name = p;
                n->parent = k;
                c = n.get();
                k->children[fold(p)] = std::move(n);
            }
            k = c;
        }
    }

    bool isShellFolders(const Key* k) const {
        const std::vector<std::string> parts = splitPath(kShellFoldersPath);
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (!k || !k->parent || fold(k->name) != fold(*it)) return false;
            k = k->parent;
        }
        return k == roots_.at(HKEY_CURRENT_USER).get();
    }

    // "Desktop" and "Local AppData" come from the XDG user dirs unless stored explicitly.
    bool shellFolderValue(const Key* k, const std::string& name, Value* v) const {
        if (!isShellFolders(k)) return false;
        QString path;
        const QString n = fold(name);
        if (n == QStringLiteral("desktop"))
            path = xdgDesktopDir();
        else if (n == QStringLiteral("local appdata"))
            path = xdgDataHome();
        else
            return false;
        v->name = name;
        v->type = REG_SZ;
        v->data = path.toUtf8();
        return true;
    }

    // ---- the file ----

    bool load() {
        QFile f(path_);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray all = f.readAll();
        if (f.error() != QFileDevice::NoError) return false;
        const QList<QByteArray> lines = all.split('\n');
        bool headerSeen = false;
        Key* current = nullptr;
        for (QByteArray line : lines) {
            if (line.endsWith('\r')) line.chop(1);
            if (!headerSeen) {
                if (line.trimmed().isEmpty()) continue;
                if (line != kHeader) return false;
                headerSeen = true;
                continue;
            }
            if (line.trimmed().isEmpty() || line.startsWith(';')) continue;
            if (line.startsWith('[')) {
                if (!line.endsWith(']')) return false;
                const QByteArray body = line.mid(1, line.size() - 2);
                const QList<QByteArray> parts = body.split('\\');
                if (size_t(parts.size()) - 1 > kMaxDepth) return false;
                Key* k = nullptr;
                for (const RootInfo& r : kRoots)
                    if (parts[0] == r.name) k = roots_[r.handle].get();
                if (!k) return false;
                for (qsizetype i = 1; i < parts.size(); ++i) {
                    if (parts[i].isEmpty() || !validEncoded(parts[i])) return false;
                    const std::string name = decodeName(parts[i]);
                    if (name.empty() || name.find('\\') != std::string::npos) return false;
                    Key* c = k->child(name);
                    if (!c) {
                        auto n = std::make_shared<Key>();
                        n->name = name;
                        n->parent = k;
                        c = n.get();
                        k->children[fold(name)] = std::move(n);
                    }
                    k = c;
                }
                current = k;
                continue;
            }
            if (!current) return false;
            // @=type:hex  or  "name"=type:hex
            std::string name;
            qsizetype rest = 0;
            if (line.startsWith("@=")) {
                rest = 2;
            } else if (line.startsWith('"')) {
                const qsizetype close = line.indexOf('"', 1);
                if (close < 0 || close + 1 >= line.size() || line[close + 1] != '=') return false;
                const QByteArray enc = line.mid(1, close - 1);
                if (enc.isEmpty() || !validEncoded(enc)) return false;
                name = decodeName(enc);
                rest = close + 2;
            } else {
                return false;
            }
            const QByteArray tail = line.mid(rest);
            const qsizetype colon = tail.indexOf(':');
            if (colon <= 0) return false;
            bool ok = false;
            const uint32_t type = tail.left(colon).toUInt(&ok, 10);
            if (!ok) return false;
            const QByteArray hex = tail.mid(colon + 1);
            if (!validHex(hex)) return false;
            Value& v = current->values[fold(name)];
            v.name = name;
            v.type = type;
            v.data = QByteArray::fromHex(hex);
        }
        return headerSeen;
    }

    bool keepAside() {
        const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = path_ + QStringLiteral(".corrupt-") + stamp;
        for (int i = 1; QFileInfo::exists(aside); ++i)
            aside = path_ + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(i);
        if (QFile::rename(path_, aside)) {
            qWarning("Lumivue: the registry hive %s could not be read; kept as %s, starting a new one",
                     qPrintable(path_), qPrintable(aside));
            return true;
        }
        qWarning("Lumivue: the registry hive %s could not be read nor moved aside; "
                 "changes this session are kept in memory only",
                 qPrintable(path_));
        return false;
    }

    // The key and everything below it, each key before its children, children in name order.
    static void writeKey(QByteArray& out, const QByteArray& path, const Key& key) {
        std::vector<std::pair<QByteArray, const Key*>> pending{{path, &key}};
        while (!pending.empty()) {
            auto [p, k] = std::move(pending.back());
            pending.pop_back();
            out += '[' + p + "]\n";
            for (const auto& [f, v] : k->values) {
                if (v.name.empty())
                    out += '@';
                else
                    out += '"' + encodeName(v.name) + '"';
                out += '=' + QByteArray::number(v.type) + ':' + v.data.toHex() + '\n';
            }
            for (auto c = k->children.rbegin(); c != k->children.rend(); ++c)
                pending.emplace_back(p + '\\' + encodeName(c->second->name), c->second.get());
        }
    }

    void save() {
        if (path_.isEmpty() || !persist_) return;
        QByteArray out = QByteArray(kHeader) + '\n';
        for (const RootInfo& r : kRoots) writeKey(out, r.name, *roots_[r.handle]);
        QDir().mkpath(QFileInfo(path_).absolutePath());
        const bool ok = replaceFileWhole(path_, out);
        if (!ok && !warnedWrite_) {
            // Changes stay in memory for this session; say so once, not on every write.
            qWarning("Lumivue: the registry hive %s could not be written", qPrintable(path_));
            warnedWrite_ = true;
        } else if (ok) {
            warnedWrite_ = false;
        }
    }

    QString path_;
    bool persist_ = true;
    bool warnedWrite_ = false;
    std::mutex mutex_;
    std::map<HKEY, std::shared_ptr<Key>> roots_;
    std::map<HKEY, std::shared_ptr<Key>> handles_;
    HKEY nextHandle_ = 0x1000;
};

}  // namespace

std::unique_ptr<IRegistry> makeHiveRegistry(const QString& hivePath) {
    return std::make_unique<HiveRegistry>(hivePath);
}

QString defaultHivePath() {
    return xdgConfigHome() + QStringLiteral("/Lumivue/registry.hive");
}

}  // namespace lv
