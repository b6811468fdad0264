#pragma once
// What every harness needs: a private scratch folder, whole-file reads and writes, a
// QApplication for the harnesses that make widgets, and a way to report a broken
// invariant that survives libFuzzer's -close_fd_mask.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace lv::fuzz {

// Call first from LLVMFuzzerInitialize: keeps a handle on the real stderr and selects
// the offscreen platform and the software Qt Quick renderer.
void init();
// Makes the process's QApplication once (widgets need it); it lives until the process ends.
void ensureApplication();
// A folder of its own below a scratch folder removed when the process ends; made empty.
QString scratch(const QString& name);
// Removes everything inside a folder, keeping the folder.
void emptyFolder(const QString& folder);

QByteArray bytes(const uint8_t* data, size_t size);
void writeFile(const QString& path, const QByteArray& content);
// The file's bytes; a null QByteArray when it does not exist.
QByteArray readFile(const QString& path);

// A broken invariant: says what, with the offending texts, and aborts so that libFuzzer
// keeps the input.
[[noreturn]] void fail(const char* what, const QByteArray& first = {}, const QByteArray& second = {});
inline void check(bool ok, const char* what, const QByteArray& first = {}, const QByteArray& second = {}) {
    if (!ok) fail(what, first, second);
}

}  // namespace lv::fuzz
