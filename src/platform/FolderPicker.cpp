/*
 * Lets the user pick a folder, or a file where the flags allow it, from a tree of the file system,
 * optionally confined to one root. A file system model lists folders in the background, RootFilter
 * hides what lies outside the root, and the tree shows the result, so each index must be mapped
 * between proxy and model. The selection is the shared state: each change of it refreshes the edit
 * box and the OK button. canChoose decides for both the button and the final accept, which stores
 * the choice. Paths are compared as text and must therefore be clean and absolute.
 */
#include "platform/FolderPicker.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/Failure.h"
#include "platform/Services.h"
#include "platform/ShellBrowse.h"

namespace lv {

namespace {

// Upper limit, in milliseconds, on the wait in listFoldersAbove, which runs inside the constructor
// and so delays the opening of the dialog.
constexpr int kListingDeadlineMs = 3000;

// True for the folder itself and for what lies below it. The added slash keeps "/home/annex" from
// counting as under "/home/ann"; the root "/" needs its own case because adding a slash would give
// "//".
bool isUnder(const QString& path, const QString& folder) {
    if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Shows the root, its ancestors (so the view can reach it) and what lies below it;
// hides everything beside it.
class RootFilter : public QSortFilterProxyModel {
public:
    RootFilter(QFileSystemModel* source, const QString& root, QObject* parent)
        : QSortFilterProxyModel(parent), fs_(source), root_(root) {
        setSourceModel(source);
        // The filter accepts the root's ancestors by itself. Recursive filtering would also bring
        // back a hidden folder as soon as one visible child of it was listed.
        setRecursiveFilteringEnabled(false);
    }

protected:
    // With the root "/home/u/Music", the rows "/", "/home" and "/home/u" pass because the root
    // lies under them, "/home/u/Music/Jazz" passes because it lies under the root, and
    // "/home/u/Docs" fails both tests. With an empty root only the hidden test counts.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QModelIndex index = fs_->index(row, 0, parent);
        const QString path = fs_->filePath(index);
        const bool onTheWayToRoot = !root_.isEmpty() && isUnder(root_, path);
        if (!root_.isEmpty() && !onTheWayToRoot && !isUnder(path, root_)) return false;
        // Hidden items stay hidden, except those that lead to a hidden root.
        return onTheWayToRoot || !fs_->fileInfo(index).isHidden();
    }

private:
    // The same object as the source model, kept under its own type because filePath and fileInfo
    // are needed for each row.
    QFileSystemModel* fs_;
    QString root_;
};

// Falls back to the home folder when no desktop location is known or the folder does not exist.
QString desktopFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return QDir::cleanPath(desktop);
    return QDir::cleanPath(QDir::homePath());
}

}  // namespace

FolderPickerDialog::FolderPickerDialog(const QString& rootPath, const QString& title,
                                       uint32_t flags, QWidget* parent)
    : QDialog(parent), flags_(flags) {
    setObjectName(QStringLiteral("FolderPickerDialog"));
    setWindowTitle(QStringLiteral("Browse for Folder"));
    // A root that is not an existing folder is ignored: rootPath_ then stays empty and the tree
    // covers the whole file system.
    if (!rootPath.isEmpty() && QFileInfo(rootPath).isDir())
        rootPath_ = QDir::cleanPath(QFileInfo(rootPath).absoluteFilePath());

    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setWordWrap(true);
    title_->setVisible(!title.isEmpty());
    layout->addWidget(title_);

    model_ = new QFileSystemModel(this);
    // Hidden items are filtered by the view's own filter, so that a root inside a hidden
    // folder stays reachable and a hidden path asked for by name stays hidden.
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden;
    if (flags_ & BIF_BROWSEINCLUDEFILES) filter |= QDir::Files;
    model_->setFilter(filter);
    // Names can be edited only where new folders can be made (the new dialog style).
    model_->setReadOnly(!(flags_ & BIF_NEWDIALOGSTYLE));
    // This starts the listing and does not confine the tree; RootFilter and the view's root index
    // do that.
    model_->setRootPath(rootPath_.isEmpty() ? QStringLiteral("/") : rootPath_);
    proxy_ = new RootFilter(model_, rootPath_, this);

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("folderTree"));
    tree_->setModel(proxy_);
    tree_->setHeaderHidden(true);
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers((flags_ & BIF_NEWDIALOGSTYLE) ? QAbstractItemView::EditKeyPressed
                                                         : QAbstractItemView::NoEditTriggers);
    tree_->setMinimumSize(300, 300);
    if (!rootPath_.isEmpty()) {
        // The view is rooted at the parent, so that the root itself appears as the single top
        // item: for "/home/u/Music" the view starts at "/home/u" and the filter hides the
        // siblings. "/" is its own parent, and rooting the view there would hide it, so the view
        // keeps its default root.
        const QModelIndex rootParent =
            proxy_->mapFromSource(model_->index(QFileInfo(rootPath_).path()));
        if (rootPath_ != QLatin1String("/")) tree_->setRootIndex(rootParent);
    }
    layout->addWidget(tree_, 1);

    if (flags_ & BIF_EDITBOX) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Folder:"), this);
        edit_ = new QLineEdit(this);
        edit_->setObjectName(QStringLiteral("editBox"));
        label->setBuddy(edit_);
        row->addWidget(label);
        row->addWidget(edit_, 1);
        layout->addLayout(row);
    }

    auto* buttons = new QHBoxLayout;
    if (flags_ & BIF_NEWDIALOGSTYLE) {
        newFolder_ = new QPushButton(QStringLiteral("New Folder"), this);
        newFolder_->setObjectName(QStringLiteral("newFolderButton"));
        buttons->addWidget(newFolder_);
        connect(newFolder_, &QPushButton::clicked, this, [this] { makeNewFolder(); });
    }
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &FolderPickerDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Folders load in the background: keep the selection in view while the folders
    // above it arrive.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        const QString selected = selectedPath();
        if (!selected.isEmpty() && isUnder(selected, QDir::cleanPath(loaded)))
            QTimer::singleShot(0, tree_, [this] {
                tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
            });
    });
    // The selection model exists only after setModel, and the connection must stand before the
    // first selectPath so that the starting selection fills the edit box.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { currentChanged(current); });

    if (flags_ & BIF_NEWDIALOGSTYLE) {
        setSizeGripEnabled(true);
        resize(420, 460);
    } else {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // Start at the root, or at the desktop when there is none.
    selectPath(rootPath_.isEmpty() ? desktopFolder() : rootPath_);
    if (tree_->currentIndex().isValid()) {
        tree_->expand(tree_->currentIndex());
        // A root heads the tree, always in view; the desktop stands deep in it.
        if (rootPath_.isEmpty()) listFoldersAbove(selectedPath());
    }
    // When no starting folder could be selected, no change signal came, so the button is set here.
    updateOk();
}

void FolderPickerDialog::listFoldersAbove(const QString& path) {
    // Folders are listed in the background, and every folder listed above the selected
    // one pushes it down, out of view. The picker opens on it only once the folders on
    // its way are listed in full; a slow file system gets a few seconds, after which the
    // selection is kept in view as the rest arrives.
    QStringList pending;
    // For "/home/u/Desktop" this collects "/home/u", "/home" and "/". The parent of "/" is "/"
    // again, which is already in the list and ends the loop.
    for (QString p = QFileInfo(path).path(); !pending.contains(p); p = QFileInfo(p).path()) pending << p;
    QEventLoop loop;
    // The loop object is the context, so the connection ends before the captured list goes out of
    // scope.
    connect(model_, &QFileSystemModel::directoryLoaded, &loop, [&](const QString& loaded) {
        pending.removeAll(QDir::cleanPath(loaded));
        if (pending.isEmpty()) loop.quit();
    });
    QTimer::singleShot(kListingDeadlineMs, &loop, &QEventLoop::quit);
    // User input is held back meanwhile, because the dialog is still being constructed.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The model sorts what arrived on a later turn of the event loop; sort it now.
    model_->sort(0);
    tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

FolderPickerDialog::~FolderPickerDialog() = default;

QString FolderPickerDialog::title() const { return title_->text(); }

// "/" has no file name, so the path itself is shown.
QString FolderPickerDialog::displayNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QString FolderPickerDialog::selectedPath() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) return QString();
    return QDir::cleanPath(model_->filePath(proxy_->mapToSource(current)));
}

// Returns false and leaves the selection alone when the path is outside the root, missing, or a
// file while files are not listed. On success the change signal updates the edit box and the OK
// button.
bool FolderPickerDialog::selectPath(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!rootPath_.isEmpty() && !isUnder(clean, rootPath_)) return false;
    const QFileInfo info(clean);
    if (!info.exists()) return false;
    if (!info.isDir() && !(flags_ & BIF_BROWSEINCLUDEFILES)) return false;
    const QModelIndex source = model_->index(clean);
    if (!source.isValid()) return false;
    // A path the filter rejects, such as a hidden folder, has no index in the proxy.
    const QModelIndex index = proxy_->mapFromSource(source);
    if (!index.isValid()) return false;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    return true;
}

bool FolderPickerDialog::insideRoot(const QString& path) const {
    return rootPath_.isEmpty() || isUnder(path, rootPath_);
}

// The flags for computers and printers rule out every path, so OK stays disabled with them.
bool FolderPickerDialog::canChoose(const QString& path) const {
    if (flags_ & (BIF_BROWSEFORCOMPUTER | BIF_BROWSEFORPRINTER)) return false;
    if (path.isEmpty() || !insideRoot(path)) return false;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    if (info.isDir()) return true;
    // A file: only when files are listed, and not when only folders are wanted.
    return (flags_ & BIF_BROWSEINCLUDEFILES) && !(flags_ & BIF_RETURNONLYFSDIRS);
}

void FolderPickerDialog::currentChanged(const QModelIndex&) {
    if (edit_) edit_->setText(selectedPath().isEmpty() ? QString() : displayNameOf(selectedPath()));
    updateOk();
}

void FolderPickerDialog::updateOk() { ok_->setEnabled(canChoose(selectedPath())); }

// The result may not exist; accept passes it to canChoose. With "/home/u/Music" selected, "Jazz"
// gives "/home/u/Music/Jazz" if that exists, otherwise "/home/u/Jazz".
QString FolderPickerDialog::resolveTyped(const QString& text) const {
    const QString selected = selectedPath();
    // The edit box shows just the last part of the selected path. Text equal to it means the
    // selection itself; otherwise "Music" could lead to a folder Music inside Music.
    if (text.isEmpty() || (!selected.isEmpty() && text == displayNameOf(selected))) return selected;
    auto clean = [](const QString& p) { return QDir::cleanPath(p); };
    if (QDir::isAbsolutePath(text)) return clean(text);
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        return clean(QDir::homePath() + text.mid(1));
    // A name relative to the selected folder, else beside the selected item.
    if (!selected.isEmpty()) {
        const QFileInfo sel(selected);
        if (sel.isDir()) {
            const QString below = clean(selected + QLatin1Char('/') + text);
            if (QFileInfo::exists(below)) return below;
        }
        return clean(sel.path() + QLatin1Char('/') + text);
    }
    return clean((rootPath_.isEmpty() ? QDir::homePath() : rootPath_) + QLatin1Char('/') + text);
}

// A typed name that can be chosen wins over the selection. One that cannot keeps the dialog open
// under BIF_VALIDATE; without that flag the selection is used instead.
void FolderPickerDialog::accept() {
    QString choice = selectedPath();
    if (edit_ && !edit_->text().trimmed().isEmpty()) {
        const QString typed = resolveTyped(edit_->text().trimmed());
        if (canChoose(typed)) {
            choice = typed;
        } else if (flags_ & BIF_VALIDATE) {
            message(QStringLiteral("\"%1\" is not a folder that can be chosen here.\n"
                                   "Type the name of an existing folder, or choose one in the list.")
                        .arg(edit_->text().trimmed()));
            edit_->setFocus();
            edit_->selectAll();
            return;
        }
    }
    if (!canChoose(choice)) return;
    chosen_ = choice;
    QDialog::accept();
}

void FolderPickerDialog::message(const QString& text) {
    if (sys().modal)
        sys().modal->MsgBox(text, vbExclamation, windowTitle());
    else
        QMessageBox::warning(this, windowTitle(), text);
}

// The new folder goes into the selected folder, beside a selected file, or into the root or
// desktop when nothing is selected. Returns an empty string on failure.
QString FolderPickerDialog::makeNewFolder() {
    QString parentPath = selectedPath();
    if (parentPath.isEmpty() || !QFileInfo(parentPath).isDir())
        parentPath = parentPath.isEmpty() ? (rootPath_.isEmpty() ? desktopFolder() : rootPath_)
                                          : QFileInfo(parentPath).path();
    QDir parentDir(parentPath);
    QString name = QStringLiteral("New Folder");
    // Counting starts at 2, so a second folder becomes "New Folder (2)".
    for (int n = 2; parentDir.exists(name); ++n) name = QStringLiteral("New Folder (%1)").arg(n);
    if (!parentDir.mkdir(name)) {
        message(QStringLiteral("The folder could not be made in \"%1\".").arg(parentPath));
        return QString();
    }
    const QString made = QDir::cleanPath(parentDir.filePath(name));
    // Opens the name for editing at once; the returned path is the one made, before any renaming.
    if (selectPath(made)) tree_->edit(tree_->currentIndex());
    return made;
}

void FolderPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    if (tree_->currentIndex().isValid()) tree_->scrollTo(tree_->currentIndex());
    // The hook runs from the event loop after this handler returns, and is read again then because
    // it may have been cleared. Its failures must not leave the timer slot.
    if (shellTestHooks().pickerShown) {
        QTimer::singleShot(0, this, [this] {
            if (auto hook = shellTestHooks().pickerShown) dropFailures([&] { hook(*this); });
        });
    }
}

}  // namespace lv
