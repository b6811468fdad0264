// Placeholder definitions, replaced by the platform implementations.
#include "platform/Files.h"
#include "platform/Failure.h"
#include "platform/Modal.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/Drives.h"

namespace lv {
// Most operations that must hand back data or change a file throw this failure at once, so a
// caller stops there instead of working on made-up results. Queries and factories answer with
// false or null instead, and no-ops such as close() and refresh() just return.
static RuntimeFailure notYet() { return RuntimeFailure(failure::InvalidProcedureCall, "not built yet"); }
// The constructor throws, so no reader made this way ever exists and the members below never run
// on one; the path-taking writer constructor works the same way.
SequentialReader::SequentialReader(const QString&) { throw notYet(); }
SequentialReader::~SequentialReader() = default;
QString SequentialReader::inputText() { throw notYet(); }
int16_t SequentialReader::inputInt16() { throw notYet(); }
void SequentialReader::close() {}
bool SequentialReader::isOpen() const { return false; }
SequentialWriter::SequentialWriter(const QString&) { throw notYet(); }
SequentialWriter::~SequentialWriter() = default;
void SequentialWriter::printLine(const QByteArray&) {}
void SequentialWriter::close() {}
void appendToFile(const QString&, const QByteArray&) { throw notYet(); }
void deleteFile(const QString&) { throw notYet(); }
bool fileExists(const QString&) { return false; }
// The pattern and folder are stored although List() throws.
FileList::FileList(const QString& p) : pattern_(p) {}
void FileList::setPattern(const QString& p) { pattern_ = p; }
void FileList::setPath(const QString& f) { folder_ = f; }
void FileList::refresh() {}
QString FileList::List(int) const { throw notYet(); }
uint32_t GetPrivateProfileStringA(const std::string&, const std::string&, const std::string&, char*, uint32_t, const std::string&) { throw notYet(); }
// A null pointer stands for an absent service, so the result must be tested before it is used.
std::unique_ptr<IDrives> makeLinuxDrives() { return nullptr; }
std::unique_ptr<IProcess> makeLinuxProcess(int, char**) { return nullptr; }
std::unique_ptr<IModal> makeQtModal() { return nullptr; }
}  // namespace lv
