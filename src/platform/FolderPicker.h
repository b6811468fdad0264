#pragma once
// The folder picker behind SHBrowseForFolderA: a tree of folders (and files, when asked)
// under an optional root, a text above the tree, an optional edit box for the name, and
// OK / Cancel (plus "New Folder" in the new dialog style).
//
// With no root the tree shows the whole file system, the user's desktop folder selected
// and opened: on this platform the desktop is a folder among others, not the parent of
// everything. Computers and printers are not part of this platform's namespace: with
// BIF_BROWSEFORCOMPUTER or BIF_BROWSEFORPRINTER nothing can be chosen.
#include <QDialog>
#include <QString>
#include <cstdint>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
class QModelIndex;

namespace lv {

class FolderPickerDialog : public QDialog {
    Q_OBJECT
public:
    // rootPath empty: no root. title empty: no text above the tree.
    FolderPickerDialog(const QString& rootPath, const QString& title, uint32_t flags,
                       QWidget* parent = nullptr);
    ~FolderPickerDialog() override;

    uint32_t flags() const { return flags_; }
    QString rootPath() const { return rootPath_; }
    QString title() const;

    QLabel* titleLabel() const { return title_; }
    QTreeView* tree() const { return tree_; }
    QLineEdit* editBox() const { return edit_; }          // null without BIF_EDITBOX
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* newFolderButton() const { return newFolder_; }  // null without the new style

    // The path of the item selected in the tree; empty when none.
    QString selectedPath() const;
    // Selects an item of the tree by its path; false when the tree does not show it.
    bool selectPath(const QString& path);
    // Whether an item may be chosen under the flags and the root.
    bool canChoose(const QString& path) const;

    // After the dialog was accepted: the chosen item's path.
    QString chosenPath() const { return chosen_; }
    // The name shown for an item.
    static QString displayNameOf(const QString& path);

    // Makes a new folder in the selected one and starts editing its name; returns its
    // path, empty when it could not be made.
    QString makeNewFolder();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Waits (briefly) until the folders above path are listed, then shows path in view.
    void listFoldersAbove(const QString& path);
    void currentChanged(const QModelIndex& current);
    void updateOk();
    QString resolveTyped(const QString& text) const;
    bool insideRoot(const QString& path) const;
    void message(const QString& text);

    QString rootPath_;
    uint32_t flags_;
    QString chosen_;
    bool shownOnce_ = false;

    QFileSystemModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QLabel* title_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* newFolder_ = nullptr;
};

}  // namespace lv
