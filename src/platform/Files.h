#pragma once
// Sequential text files and file lists, with the rules the program's files need.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QFile;
class QSaveFile;

namespace lv {

// A file opened for sequential input ("Input #"), read item by item:
// - blanks before an item are skipped;
// - a text item that begins with a double quote runs to the next double quote (a doubled
//   quote inside stands for one quote); what follows it up to the comma or line end is
//   not part of it;
// - any other text item runs to the next comma or line end (CR LF, CR or LF alone),
//   which is consumed; blanks at its end are dropped;
// - a number item ends at a blank, a comma or the line end; blanks behind it and the
//   comma or line end that follows are consumed; a non-number reads as 0;
// - reading past the end of the file fails (62, "Input past end of file").
// Opening a missing file fails (53, "File not found"); a folder, a device or a file that
// cannot be read fails (75).
class SequentialReader {
public:
    explicit SequentialReader(const QString& path);
    ~SequentialReader();
    SequentialReader(const SequentialReader&) = delete;
    SequentialReader& operator=(const SequentialReader&) = delete;

    QString inputText();
    // A 16-bit signed number; a value outside its range fails (6, "Overflow").
    int16_t inputInt16();
    void close();
    bool isOpen() const;

private:
    int peek();        // the next byte, -1 at the end of the file
    int skipBlanks();  // past blanks; the byte after them, as peek()
    void startItem();  // past the blanks before an item; fails when closed or at the end
    void consumeDelimiter();
    std::unique_ptr<QFile> file_;  // null once closed
    QByteArray buffer_;            // the piece of the file being read
    qsizetype pos_ = 0;
};

// Writes a file line by line ("Print #"), each line ended by CR LF. The lines go to a
// temporary file in the same folder, which close() flushes to the disk and renames over the
// old file; until then, and whenever anything fails, the old file stays whole. A failure
// carries the system's own words for its cause ("No space left on device", "Permission
// denied", ...): number 61 when the disk is full, 75 otherwise.
class SequentialWriter {
public:
    explicit SequentialWriter(const QString& path);
    ~SequentialWriter();  // without close(), the new lines are dropped
    SequentialWriter(const SequentialWriter&) = delete;
    SequentialWriter& operator=(const SequentialWriter&) = delete;
    void printLine(const QByteArray& bytes);
    void close();

private:
    std::unique_ptr<QSaveFile> file_;
};

// Appends bytes to a file, creating it when missing; fails (75) when it cannot.
void appendToFile(const QString& path, const QByteArray& bytes);
// Deletes a file ("Kill"); fails (53) when missing, (75) when it cannot be deleted.
void deleteFile(const QString& path);
bool fileExists(const QString& path);
// True when users other than the owner may create files in the folder, as in /tmp.
bool isSharedFolder(const QString& folder);
// Writes bytes to a temporary file beside path, flushed to the disk and renamed over the
// old file; false when anything fails (a full disk included), the old file then whole.
bool replaceFileWhole(const QString& path, const QByteArray& bytes);

// A file list control: the names (without folder) of the plain files of its folder that
// match its pattern, without regard to case, sorted without regard to case. Symbolic
// links are not listed, so nothing acts through a link to outside the folder.
class FileList {
public:
    explicit FileList(const QString& pattern = QStringLiteral("*.*"));
    void setPattern(const QString& pattern);
    QString pattern() const { return pattern_; }
    // Points the list at a folder and lists it afresh; a folder that cannot be listed
    // fails (76, "Path not found").
    void setPath(const QString& folder);
    QString path() const { return folder_; }
    void refresh();
    int ListCount() const { return static_cast<int>(names_.size()); }
    QString List(int index) const;  // fails (9) outside 0..ListCount-1
    const QStringList& names() const { return names_; }

private:
    QString pattern_;
    QString folder_;
    QStringList names_;
};

}  // namespace lv
