/*
 * Lays out a fixed-size form of two text boxes and nine check boxes and moves their values to and
 * from the first selected control by property name. PropertyPage_SelectionChanged fills the form,
 * the user edits it, and PropertyPage_ApplyChanges writes it back. In between, each edit runs a
 * small handler that marks the page as changed. The fill changes the same widgets and so raises
 * the same signals, which is why loading_ mutes the handlers while it runs.
 */
#include "folderbrowse/BrowseProperties.h"

#include <QFont>

namespace lv {

namespace {

// Places and sizes are laid out in twips.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                   TwipsToPixels(height));
}

// Makes a box with the page as its Qt parent, so the page deletes it and callers keep a plain
// pointer. All boxes share one size and differ only in name, caption and place.
QCheckBox* checkBox(QWidget* page, const char* name, const char* caption, int left, int top) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), page);
    box->setObjectName(QString::fromLatin1(name));
    place(box, left, top, 2700, 285);
    return box;
}

// A Boolean property as a check box value: 1 checked, 0 unchecked.
Qt::CheckState boxValue(const QVariant& property) {
    // Testing the low bit gives the same answer whether true converts to 1 or to -1: -1 & 1 is 1,
    // and 0 & 1 is 0.
    return (static_cast<int>(CBool(property)) & 1) ? Qt::Checked : Qt::Unchecked;
}

// A partially checked box would count as false here; boxValue never produces that state.
bool isChecked(const QCheckBox* box) { return box->checkState() == Qt::Checked; }

}  // namespace

BrowseProperties::BrowseProperties(QWidget* parent) : PropertyPage(parent) {
    setObjectName(QStringLiteral("BrowseProperties"));
    setWindowTitle(QStringLiteral("BrowseProperties"));
    // The children have absolute places and no layout, so the page must not be resized.
    setFixedSize(TwipsToPixels(6105), TwipsToPixels(3345));
    // The places are measured for an 8-point face.
    QFont face = font();
    face.setPointSize(8);
    setFont(face);

    // Qt's default tab order follows the order in which the widgets are created, so moving these
    // blocks changes how the Tab key walks the page.
    lblCaption = new QLabel(QStringLiteral("Caption:"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    place(lblCaption, 90, 225, 2700, 240);
    txtCaption = new QLineEdit(this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    place(txtCaption, 90, 465, 2700, 330);
    lblStartDirectory = new QLabel(QStringLiteral("StartDirectory:"), this);
    lblStartDirectory->setObjectName(QStringLiteral("lblStartDirectory"));
    place(lblStartDirectory, 2970, 165, 2700, 240);
    txtStartDirectory = new QLineEdit(this);
    txtStartDirectory->setObjectName(QStringLiteral("txtStartDirectory"));
    place(txtStartDirectory, 2970, 420, 2700, 330);
    chkEnabled = checkBox(this, "chkEnabled", "Enabled", 120, 840);
    chkOnlyFileSystemDirectories =
        checkBox(this, "chkOnlyFileSystemDirectories", "Only File System Directories", 90, 1440);
    chkDontGoBelowDomain = checkBox(this, "chkDontGoBelowDomain", "Dont Go Below Domain", 90, 1800);
    chkAllowEditBox = checkBox(this, "chkAllowEditBox", "Allow Edit Box", 120, 2160);
    chkValidateSelection = checkBox(this, "chkValidateSelection", "Validate Selection", 120, 2520);
    chkUseNewUI = checkBox(this, "chkUseNewUI", "Use New UI", 120, 2880);
    chkBrowseForComputer = checkBox(this, "chkBrowseForComputer", "Browse For Computer", 3000, 1440);
    chkBrowseForPrinter = checkBox(this, "chkBrowseForPrinter", "Browse For Printer", 3000, 1800);
    chkIncludeFiles = checkBox(this, "chkIncludeFiles", "Include All Files", 3000, 2160);

    // A check box's Click follows every change of its value, a text box's Change every
    // change of its text; the page's own load does not count as an edit.
    auto onToggle = [this](QCheckBox* box, void (BrowseProperties::*handler)()) {
        // stateChanged also fires for changes made by code, not only for clicks, so loading_ has
        // to be tested at the moment of the signal. The inner lambda copies handler because it
        // outlives this call, and naming the page as context ends the connection when the page is
        // destroyed.
        connect(box, &QCheckBox::stateChanged, this, [this, handler] {
            if (!loading_) (this->*handler)();
        });
    };
    onToggle(chkEnabled, &BrowseProperties::chkEnabled_Click);
    onToggle(chkOnlyFileSystemDirectories, &BrowseProperties::chkOnlyFileSystemDirectories_Click);
    onToggle(chkDontGoBelowDomain, &BrowseProperties::chkDontGoBelowDomain_Click);
    onToggle(chkAllowEditBox, &BrowseProperties::chkAllowEditBox_Click);
    onToggle(chkValidateSelection, &BrowseProperties::chkValidateSelection_Click);
    onToggle(chkUseNewUI, &BrowseProperties::chkUseNewUI_Click);
    onToggle(chkBrowseForComputer, &BrowseProperties::chkBrowseForComputer_Click);
    onToggle(chkBrowseForPrinter, &BrowseProperties::chkBrowseForPrinter_Click);
    onToggle(chkIncludeFiles, &BrowseProperties::chkIncludeFiles_Click);
    // textChanged, unlike textEdited, also fires for setText, so the text boxes need the same
    // loading_ test as the check boxes.
    connect(txtCaption, &QLineEdit::textChanged, this, [this] {
        if (!loading_) txtCaption_Change();
    });
    connect(txtStartDirectory, &QLineEdit::textChanged, this, [this] {
        if (!loading_) txtStartDirectory_Change();
    });
}

// Shows the values of control 0 only; with several controls selected the others are neither read
// nor compared. At least one control must be selected.
void BrowseProperties::PropertyPage_SelectionChanged() {
    UserControl* control = SelectedControl(0);
    // Must be set before the first widget is touched, or showing a control would already mark the
    // page as changed.
    loading_ = true;
    // Clears the flag on every way out. If a property read or a conversion throws half way, the
    // page would otherwise stay mute and later edits would go unnoticed.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    // The names must match the property table of FolderBrowse, apart from upper and lower case; a
    // name missing there raises a failure and leaves the remaining widgets unfilled.
    chkIncludeFiles->setCheckState(boxValue(control->GetProperty(QStringLiteral("IncludeFiles"))));
    chkBrowseForPrinter->setCheckState(boxValue(control->GetProperty(QStringLiteral("BrowseForPrinter"))));
    chkBrowseForComputer->setCheckState(boxValue(control->GetProperty(QStringLiteral("BrowseForComputer"))));
    chkUseNewUI->setCheckState(boxValue(control->GetProperty(QStringLiteral("UseNewUI"))));
    chkValidateSelection->setCheckState(boxValue(control->GetProperty(QStringLiteral("ValidateSelection"))));
    chkAllowEditBox->setCheckState(boxValue(control->GetProperty(QStringLiteral("AllowEditBox"))));
    chkDontGoBelowDomain->setCheckState(boxValue(control->GetProperty(QStringLiteral("DontGoBelowDomain"))));
    chkOnlyFileSystemDirectories->setCheckState(
        boxValue(control->GetProperty(QStringLiteral("OnlyFileSystemDirectories"))));
    txtCaption->setText(CStr(control->GetProperty(QStringLiteral("Caption"))));
    txtStartDirectory->setText(CStr(control->GetProperty(QStringLiteral("StartDirectory"))));
    chkEnabled->setCheckState(boxValue(control->GetProperty(QStringLiteral("Enabled"))));
}

// Writes all eleven values, edited or not, so FolderBrowse announces a change for each of them.
// There is no rollback: if one set fails, the ones before it stay applied. The result properties
// are left out because FolderBrowse refuses to set them.
void BrowseProperties::PropertyPage_ApplyChanges() {
    UserControl* control = SelectedControl(0);
    control->LetProperty(QStringLiteral("IncludeFiles"), isChecked(chkIncludeFiles));
    control->LetProperty(QStringLiteral("BrowseForPrinter"), isChecked(chkBrowseForPrinter));
    control->LetProperty(QStringLiteral("BrowseForComputer"), isChecked(chkBrowseForComputer));
    control->LetProperty(QStringLiteral("UseNewUI"), isChecked(chkUseNewUI));
    control->LetProperty(QStringLiteral("ValidateSelection"), isChecked(chkValidateSelection));
    control->LetProperty(QStringLiteral("AllowEditBox"), isChecked(chkAllowEditBox));
    control->LetProperty(QStringLiteral("DontGoBelowDomain"), isChecked(chkDontGoBelowDomain));
    control->LetProperty(QStringLiteral("OnlyFileSystemDirectories"),
                         isChecked(chkOnlyFileSystemDirectories));
    // The text goes over exactly as typed, with no trimming and no check that a start directory
    // exists.
    control->LetProperty(QStringLiteral("Caption"), txtCaption->text());
    control->LetProperty(QStringLiteral("StartDirectory"), txtStartDirectory->text());
    control->LetProperty(QStringLiteral("Enabled"), isChecked(chkEnabled));
}

// This handler and the ten below only raise the flag and never compare with the control, so
// checking a box and unchecking it again still leaves the page marked as changed.
void BrowseProperties::chkEnabled_Click() { setChanged(true); }
void BrowseProperties::chkOnlyFileSystemDirectories_Click() { setChanged(true); }
void BrowseProperties::chkDontGoBelowDomain_Click() { setChanged(true); }
void BrowseProperties::chkAllowEditBox_Click() { setChanged(true); }
void BrowseProperties::chkValidateSelection_Click() { setChanged(true); }
void BrowseProperties::chkUseNewUI_Click() { setChanged(true); }
void BrowseProperties::chkBrowseForComputer_Click() { setChanged(true); }
void BrowseProperties::chkBrowseForPrinter_Click() { setChanged(true); }
void BrowseProperties::chkIncludeFiles_Click() { setChanged(true); }
void BrowseProperties::txtCaption_Change() { setChanged(true); }
void BrowseProperties::txtStartDirectory_Change() { setChanged(true); }

}  // namespace lv
