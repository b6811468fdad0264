/*
 * Implements a control that keeps its settings as plain members and opens the shell's folder
 * picker with them. One static table ties each property name to its member, default value and
 * write permission; access by name, initialising, loading and saving all walk that table, while
 * the typed getters and setters reach the members directly. The class and its property page
 * register themselves while the program's static objects are initialised, so the host can create
 * both by name. Browse turns the current settings into a picker call and keeps the resulting path
 * as FullName.
 */
#include "folderbrowse/FolderBrowse.h"

#include "folderbrowse/BrowseProperties.h"
#include "folderbrowse/modBrowse.h"

namespace lv {

// One property of the table. Exactly one of flag and text is set, and that choice also fixes the
// type: a row with flag is Boolean, a row with text is a string. A row with both null would
// dereference a null member pointer in get and store.
struct FolderBrowse::Row {
    const char* name;
    bool FolderBrowse::*flag;
    QString FolderBrowse::*text;
    QVariant defaultValue;
    // False for the results, which LetProperty then refuses. store does not look at it, so
    // initialising and loading can still fill them.
    bool settable;

    QVariant get(const FolderBrowse& c) const { return flag ? QVariant(c.*flag) : QVariant(c.*text); }
    // Converts a value to the property's type and stores it as it is.
    void store(FolderBrowse& c, const QVariant& v) const {
        // The conversion runs before the assignment, so a value that cannot be converted leaves
        // the member as it was. No change is announced here; that is left to the caller.
        if (flag)
            c.*flag = CBool(v);
        else
            c.*text = CStr(v);
    }
};

// The order of the rows is the order of PropertyNames and of loading and saving. A new property
// needs a row here, and an entry in typeInformation to be described to the host.
const std::vector<FolderBrowse::Row>& FolderBrowse::rows() {
    using F = FolderBrowse;
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    // Being local to the function, it is also ready for code that runs during static
    // initialisation.
    static const std::vector<Row> all = {
        {"Enabled", &F::m_Enabled, nullptr, true, true},
        {"FolderName", nullptr, &F::m_FolderName, QString(), false},
        {"FileName", nullptr, &F::m_FileName, QString(), false},
        {"FullName", nullptr, &F::m_FullName, QString(), false},
        {"DisplayName", nullptr, &F::m_DisplayName, QString(), false},
        {"FileReadOnly", &F::m_FileReadOnly, nullptr, false, false},
        {"FileHidden", &F::m_FileHidden, nullptr, false, false},
        {"FileSystem", &F::m_FileSystem, nullptr, false, false},
        {"FileCompressed", &F::m_FileCompressed, nullptr, false, false},
        {"FileArchived", &F::m_FileArchived, nullptr, false, false},
        {"StartDirectory", nullptr, &F::m_StartDirectory, QString(), true},
        {"Caption", nullptr, &F::m_Caption, QStringLiteral("Folder Browser"), true},
        {"OnlyFileSystemDirectories", &F::m_OnlyFileSystemDirectories, nullptr, false, true},
        {"DontGoBelowDomain", &F::m_DontGoBelowDomain, nullptr, true, true},
        {"AllowEditBox", &F::m_AllowEditBox, nullptr, false, true},
        {"ValidateSelection", &F::m_ValidateSelection, nullptr, true, true},
        {"UseNewUI", &F::m_UseNewUI, nullptr, false, true},
        {"BrowseForComputer", &F::m_BrowseForComputer, nullptr, false, true},
        {"BrowseForPrinter", &F::m_BrowseForPrinter, nullptr, false, true},
        {"IncludeFiles", &F::m_IncludeFiles, nullptr, false, true},
    };
    return all;
}

namespace {

// Has to stay above registeredOnLoad: objects in one source file are initialised from top to
// bottom, and the registration already copies this text.
const QString kUseNewUIDescription = QStringLiteral(
    "Setting this flag provides the user with a larger dialog box that can be resized.  It "
    "has several new capabilities including: dialog box, reordering, context menus, new "
    "folders, drag and drop capability within the delete, and other context menu commands.");

// Describes the twenty properties of the table plus the method Browse. The eleven settable
// properties name the property page on which they can be edited; the results and Browse name none.
std::vector<MemberDescription> typeInformation() {
    const QString page = QStringLiteral("BrowseProperties");
    // Fills a description with the flag false, which marks a property; the entry for Browse is
    // written out because its flag is true.
    auto prop = [](const char* name, const QString& description, const QString& pageName) {
        return MemberDescription{QString::fromLatin1(name), description, false, pageName};
    };
    return {
        prop("Enabled", QStringLiteral("Returns/sets a value that determines whether an object can respond to user-generated events."), page),
        prop("FolderName", QStringLiteral("The folder (directory name)"), {}),
        prop("FileName", QStringLiteral("The File name (if browsing for a file)"), {}),
        prop("FullName", QStringLiteral("The full path and file name to the file/folder"), {}),
        prop("DisplayName", QStringLiteral("File/Folders display name"), {}),
        prop("FileReadOnly", QStringLiteral("Is the file read only"), {}),
        prop("FileHidden", QStringLiteral("Is the file a hidden file"), {}),
        prop("FileSystem", QStringLiteral("Is the file a system file"), {}),
        prop("FileCompressed", QStringLiteral("Is the file compressed"), {}),
        prop("FileArchived", QStringLiteral("Is the file archived"), {}),
        MemberDescription{QStringLiteral("Browse"), QStringLiteral("Starts the File/Folder Browse Dialog"), true, {}},
        prop("StartDirectory", QStringLiteral("The directory to start browsing from"), page),
        prop("Caption", QStringLiteral("Sets the caption of the Folder/File Browser"), page),
        prop("OnlyFileSystemDirectories", QStringLiteral("Only file system directories"), page),
        prop("DontGoBelowDomain", QStringLiteral("No network folders below domain level"), page),
        prop("AllowEditBox", QStringLiteral("Allows user to rename selection"), page),
        prop("ValidateSelection", QStringLiteral("Insist on valid edit box result (or CANCEL)"), page),
        prop("UseNewUI", kUseNewUIDescription, page),
        prop("BrowseForComputer", QStringLiteral("Only returns computers"), page),
        prop("BrowseForPrinter", QStringLiteral("Only returns printers"), page),
        prop("IncludeFiles", QStringLiteral("Browse for Everything"), page),
    };
}

// The comma expression runs the registration for its effect and then yields true, so merely
// loading the program makes the class known.
const bool registeredOnLoad = (RegisterFolderBrowse(), true);

}  // namespace

// The page name appears here, in the registration of the page below and in typeInformation; the
// three texts must agree for the host to find the page.
void RegisterFolderBrowse() {
    ControlClassInfo info;
    info.className = QString::fromLatin1(FolderBrowse::ClassName);
    info.invisibleAtRunTime = true;
    info.alignable = true;
    info.propertyPages = {QStringLiteral("BrowseProperties")};
    info.designSizeTwips = QSize(FolderBrowse::SizeTwips, FolderBrowse::SizeTwips);
    info.members = typeInformation();
    // Hands back a new object as a plain pointer, so whoever calls the factory or the given parent
    // has to delete it.
    info.create = [](QWidget* parent, bool userMode) -> UserControl* {
        return new FolderBrowse(parent, userMode);
    };
    RegisterControlClass(info);
    RegisterPropertyPage(QStringLiteral("BrowseProperties"),
                         [](QWidget* parent) -> PropertyPage* { return new BrowseProperties(parent); });
}

// Only sets the size. The property defaults are applied by UserControl_InitProperties or
// UserControl_ReadProperties, so an object made directly with new has not been through the table.
FolderBrowse::FolderBrowse(QWidget* parent, bool userMode) : UserControl(parent, userMode) {
    (void)registeredOnLoad;
    hostResize(SizeTwips, SizeTwips);
}

FolderBrowse::~FolderBrowse() = default;

// The bag holds only the size and no property, so loading this text gives every property its
// default. 390 twips at 1440 to the inch are about 688 hundredths of a millimetre, the unit of the
// extent.
QString FolderBrowse::DefaultStoredText() {
    PropertyBag bag;
    bag.extent = QSize(TwipsToHimetric(SizeTwips), TwipsToHimetric(SizeTwips));
    return bag.toText();
}

// Goes through the host's loader by class name, so the class must be registered by then. The
// caller gets the object already loaded from the text.
FolderBrowse* FolderBrowse::FromStoredText(const QString& storedText, QWidget* parent,
                                           bool userMode) {
    UserControl* made = LoadUserControl(QString::fromLatin1(ClassName),
                                        PropertyBag::fromText(storedText), parent, userMode);
    // An object of another class is deleted before the failure is raised, since nothing after the
    // raise runs. Deleting null is harmless, so the same path serves when nothing was made.
    if (auto* control = qobject_cast<FolderBrowse*>(made)) return control;
    delete made;
    RaiseHostError(failure::CantCreateObject);
}

// Includes the read-only results; Browse is a method and is not in the list.
QStringList FolderBrowse::PropertyNames() {
    QStringList names;
    for (const Row& r : rows()) names << QString::fromLatin1(r.name);
    return names;
}

// Ignores case, so "usenewui" finds UseNewUI. Returns null for an unknown name, which both callers
// turn into a failure. The pointer refers to the static table and must not be deleted.
const FolderBrowse::Row* FolderBrowse::row(const QString& name) const {
    for (const Row& r : rows())
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

// Must not return normally: LetProperty calls it just before storing and counts on the failure to
// stop the store.
void FolderBrowse::refuseSet() const {
    // The result properties are read-only: at run time the set is not supported, in
    // design mode it is not permitted.
    RaiseHostError(UserMode() ? failure::SetNotSupportedAtRuntime : failure::SetNotPermitted);
}

// Reads settable and result properties alike; only an unknown name fails.
QVariant FolderBrowse::GetProperty(const QString& name) const {
    const Row* r = row(name);
    if (!r) RaiseHostError(failure::ObjectDoesntSupportProperty);
    return r->get(*this);
}

// Checks the name first, then the permission, then converts and stores. A failure at any of these
// steps leaves the member unchanged and announces nothing.
void FolderBrowse::LetProperty(const QString& name, const QVariant& value) {
    const Row* r = row(name);
    if (!r) RaiseHostError(failure::ObjectDoesntSupportProperty);
    if (!r->settable) refuseSet();
    r->store(*this, value);
    // Announces the table's spelling and not the caller's, so setting "caption" reports "Caption".
    // The announcement comes after the store, so a listener that reads the property sees the new
    // value. It is sent even if the value is the same as before.
    PropertyChanged(QString::fromLatin1(r->name));
}

// ---- properties 1 to 10 ----

bool FolderBrowse::Enabled() const { return m_Enabled; }
// The typed setters do what LetProperty does, without lookup or conversion; each must announce the
// same name as its table row.
void FolderBrowse::setEnabled(bool New_Enabled) {
    m_Enabled = New_Enabled;
    PropertyChanged(QStringLiteral("Enabled"));
}
QString FolderBrowse::FolderName() const { return m_FolderName; }
// The setters of the results exist but ignore their argument and always fail, just as LetProperty
// does for these names.
void FolderBrowse::setFolderName(const QString&) { refuseSet(); }
QString FolderBrowse::FileName() const { return m_FileName; }
void FolderBrowse::setFileName(const QString&) { refuseSet(); }
QString FolderBrowse::FullName() const { return m_FullName; }
void FolderBrowse::setFullName(const QString&) { refuseSet(); }
QString FolderBrowse::DisplayName() const { return m_DisplayName; }
void FolderBrowse::setDisplayName(const QString&) { refuseSet(); }
bool FolderBrowse::FileReadOnly() const { return m_FileReadOnly; }
void FolderBrowse::setFileReadOnly(bool) { refuseSet(); }
bool FolderBrowse::FileHidden() const { return m_FileHidden; }
void FolderBrowse::setFileHidden(bool) { refuseSet(); }
bool FolderBrowse::FileSystem() const { return m_FileSystem; }
void FolderBrowse::setFileSystem(bool) { refuseSet(); }
bool FolderBrowse::FileCompressed() const { return m_FileCompressed; }
void FolderBrowse::setFileCompressed(bool) { refuseSet(); }
bool FolderBrowse::FileArchived() const { return m_FileArchived; }
void FolderBrowse::setFileArchived(bool) { refuseSet(); }

// ---- Browse ----

namespace {

// Frees the root item list however the picker call ends.
struct RootList {
    // Stays null when there is no start directory or the shell finds no item for it; the
    // destructor then has nothing to free.
    LPITEMIDLIST list = nullptr;
    ~RootList() {
        // The shell allocates item lists with the COM task allocator, so delete or free would be
        // the wrong way to release one.
        if (list) CoTaskMemFree(list);
    }
};

}  // namespace

// Returns true when a path came back. An empty result gives false and also overwrites the FullName
// of an earlier successful call, so the old path does not survive it.
bool FolderBrowse::Browse() {
    modBrowse::BROWSEINFO info;
    info.hwndOwner = hWnd();

    // Declared before the picker call and freed at the end of the function, because info only
    // borrows the list and the dialog uses it while open.
    RootList root;
    // A text holding a NUL names no path; it would be cut short on the way to the shell.
    if (!m_StartDirectory.isEmpty() && !m_StartDirectory.contains(QChar(u'\0'))) {
        // The shell function takes an untyped pointer and expects UTF-16 on Windows NT systems but
        // the local 8-bit encoding on the older line. The wrong kind would be read as a different
        // path. The converted text is needed only during the call.
        if (modBrowse::IsWinNT()) {
            const std::u16string wide = m_StartDirectory.toStdU16String();
            root.list = SHSimpleIDListFromPath(wide.c_str());
        } else {
            const QByteArray ansi = m_StartDirectory.toLocal8Bit();
            root.list = SHSimpleIDListFromPath(ansi.constData());
        }
        // The start directory becomes the root of the tree, so the user cannot climb above it. If
        // the lookup failed the list is null, which the shell takes as the desktop.
        info.pidlRoot = root.list;
    }
    // The shell shows this text above the tree inside the dialog, not in its title bar.
    info.lpszTitle = m_Caption;
    info.ulFlags = GetBrowseFlags();
    // The shell writes the display name into a buffer that must hold MAX_PATH characters, so the
    // string is filled to that length beforehand.
    info.pszDisplayName = QString(MAX_PATH, QLatin1Char(' '));

    m_FullName = modBrowse::BrowseForFolder(info);
    return !m_FullName.isEmpty();
}

// Each option adds its own bit, independent of the others. With the table's defaults only
// DontGoBelowDomain (0x02) and ValidateSelection (0x20) are on, which gives 0x22.
uint32_t FolderBrowse::GetBrowseFlags() const {
    uint32_t flags = 0;
    if (m_AllowEditBox) flags |= BIF_EDITBOX;
    // This dialog style needs COM to be initialised on the calling thread.
    if (m_UseNewUI) flags |= BIF_NEWDIALOGSTYLE;
    if (m_OnlyFileSystemDirectories) flags |= BIF_RETURNONLYFSDIRS;
    if (m_DontGoBelowDomain) flags |= BIF_DONTGOBELOWDOMAIN;
    // The shell ignores this bit unless the edit box is on as well, so the default of
    // ValidateSelection has no effect until AllowEditBox is set.
    if (m_ValidateSelection) flags |= BIF_VALIDATE;
    if (m_BrowseForComputer) flags |= BIF_BROWSEFORCOMPUTER;
    if (m_BrowseForPrinter) flags |= BIF_BROWSEFORPRINTER;
    if (m_IncludeFiles) flags |= BIF_BROWSEINCLUDEFILES;
    return flags;
}

// ---- properties 11 to 20 ----

QString FolderBrowse::StartDirectory() const { return m_StartDirectory; }
// Any text is accepted here; whether it names a folder shows only when Browse looks it up.
void FolderBrowse::setStartDirectory(const QString& New_StartDirectory) {
    m_StartDirectory = New_StartDirectory;
    PropertyChanged(QStringLiteral("StartDirectory"));
}
QString FolderBrowse::Caption() const { return m_Caption; }
void FolderBrowse::setCaption(const QString& New_Caption) {
    m_Caption = New_Caption;
    PropertyChanged(QStringLiteral("Caption"));
}
bool FolderBrowse::OnlyFileSystemDirectories() const { return m_OnlyFileSystemDirectories; }
void FolderBrowse::setOnlyFileSystemDirectories(bool New_OnlyFileSystemDirectories) {
    m_OnlyFileSystemDirectories = New_OnlyFileSystemDirectories;
    PropertyChanged(QStringLiteral("OnlyFileSystemDirectories"));
}
bool FolderBrowse::DontGoBelowDomain() const { return m_DontGoBelowDomain; }
void FolderBrowse::setDontGoBelowDomain(bool New_DontGoBelowDomain) {
    m_DontGoBelowDomain = New_DontGoBelowDomain;
    PropertyChanged(QStringLiteral("DontGoBelowDomain"));
}
bool FolderBrowse::AllowEditBox() const { return m_AllowEditBox; }
void FolderBrowse::setAllowEditBox(bool New_AllowEditBox) {
    m_AllowEditBox = New_AllowEditBox;
    PropertyChanged(QStringLiteral("AllowEditBox"));
}
bool FolderBrowse::ValidateSelection() const { return m_ValidateSelection; }
void FolderBrowse::setValidateSelection(bool New_ValidateSelection) {
    m_ValidateSelection = New_ValidateSelection;
    PropertyChanged(QStringLiteral("ValidateSelection"));
}
bool FolderBrowse::UseNewUI() const { return m_UseNewUI; }
void FolderBrowse::setUseNewUI(bool New_UseNewUI) {
    m_UseNewUI = New_UseNewUI;
    PropertyChanged(QStringLiteral("UseNewUI"));
}
bool FolderBrowse::BrowseForComputer() const { return m_BrowseForComputer; }
void FolderBrowse::setBrowseForComputer(bool New_BrowseForComputer) {
    m_BrowseForComputer = New_BrowseForComputer;
    PropertyChanged(QStringLiteral("BrowseForComputer"));
}
bool FolderBrowse::BrowseForPrinter() const { return m_BrowseForPrinter; }
void FolderBrowse::setBrowseForPrinter(bool New_BrowseForPrinter) {
    m_BrowseForPrinter = New_BrowseForPrinter;
    PropertyChanged(QStringLiteral("BrowseForPrinter"));
}
bool FolderBrowse::IncludeFiles() const { return m_IncludeFiles; }
void FolderBrowse::setIncludeFiles(bool New_IncludeFiles) {
    m_IncludeFiles = New_IncludeFiles;
    PropertyChanged(QStringLiteral("IncludeFiles"));
}

// ---- the host's events ----

void FolderBrowse::UserControl_Resize() {
    // Always a 390 x 390 twip square, whatever size the host gives.
    setWidth(SizeTwips);
    setHeight(SizeTwips);
}

// Resets the results along with the settings and announces no changes, since it stores through the
// rows directly.
void FolderBrowse::UserControl_InitProperties() {
    for (const Row& r : rows()) r.store(*this, r.defaultValue);
}

void FolderBrowse::UserControl_ReadProperties(PropertyBag& PropBag) {
    // Stored directly, in table order; a value that does not convert ends the load there.
    for (const Row& r : rows())
        r.store(*this, PropBag.ReadProperty(QString::fromLatin1(r.name), r.defaultValue));
}

// Saves the results too, so a path picked earlier is part of the stored text. Loading and saving
// take the default from the same row and so cannot disagree about it.
void FolderBrowse::UserControl_WriteProperties(PropertyBag& PropBag) {
    for (const Row& r : rows())
        PropBag.WriteProperty(QString::fromLatin1(r.name), r.get(*this), r.defaultValue);
}

}  // namespace lv
