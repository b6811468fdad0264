#pragma once
// The control host: user controls made by class name, their property bags, the
// property-changed notification, the ambient design-mode flag, the control's window
// handle, the class settings and type information, and property pages with the
// property browser's small dialog that shows them. Any program can host its controls
// through this; nothing here knows a particular control.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Failure.h"
#include "platform/Windowing.h"

class QPushButton;

namespace lv {

namespace failure {
constexpr int ObjectDoesntSupportProperty = 438;
constexpr int CantCreateObject = 429;
}

// Raises the host's run-time error with the host's own wording (382, 387, 13, 9, 429, 438).
[[noreturn]] void RaiseHostError(int number);
QString HostErrorDescription(int number);

// Conversions the host applies to stored values: text "True"/"False" (any case) and
// numbers convert to Boolean, anything else fails with 13 (type mismatch).
bool CBool(const QVariant& value);
QString CStr(const QVariant& value);

// Twips, pixels and HIMETRIC units (15 twips to the pixel; 1440 twips or 2540 HIMETRIC
// to the inch).
constexpr int TwipsPerPixel = 15;
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
int HimetricToTwips(int himetric);
int TwipsToHimetric(int twips);

// What a window stores for one control instance: the host's extent and the control's
// values. A value equal to its default is not stored; a missing key reads as its default.
class PropertyBag {
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    void WriteProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue = QVariant());

    bool contains(const QString& name) const;
    QStringList keys() const;  // in the order written or read
    bool isEmpty() const { return entries_.empty(); }

    // The host's own entry: the instance's extent in HIMETRIC units.
    std::optional<QSize> extent;

    // The text form: one "Key = value" per line, the extent first as "_ExtentX" and
    // "_ExtentY"; texts in double quotes with inner quotes doubled (they may span lines),
    // Booleans as -1 / 0, numbers as they are. Parsing keeps values as written (texts
    // unquoted), leaving conversion to the control.
    QString toText() const;
    // Fails with 13 when the text is malformed.
    static PropertyBag fromText(const QString& text);

private:
    std::vector<std::pair<QString, QVariant>> entries_;
};

class UserControl;

struct MemberDescription {
    QString name;
    QString description;
    bool isMethod = false;
    QString propertyPage;  // the page the property browser opens for it; empty: none
};

// The settings and type information of a user-control class.
struct ControlClassInfo {
    QString className;                // "Project.Control"
    bool invisibleAtRunTime = false;
    bool alignable = false;
    QStringList propertyPages;        // the class's property pages, by name
    QSize designSizeTwips;            // the size of a newly placed instance
    std::vector<MemberDescription> members;  // in interface order
    std::function<UserControl*(QWidget* parent, bool userMode)> create;

    const MemberDescription* member(const QString& name) const;
};

// The class registry.
void RegisterControlClass(const ControlClassInfo& info);
const ControlClassInfo* FindControlClass(const QString& className);

// A new instance placed with no stored properties: made, InitProperties, sized to the
// class's design size. Fails with 429 when the class is unknown.
UserControl* CreateUserControl(const QString& className, QWidget* parent, bool userMode);
// An instance with stored properties: made, sized to the bag's extent, ReadProperties.
UserControl* LoadUserControl(const QString& className, const PropertyBag& bag, QWidget* parent,
                             bool userMode);
// What the host stores for an instance: its extent and what WriteProperties writes.
PropertyBag SaveUserControl(UserControl& control);

// The base of a user control. It owns a hidden window for its handle; it draws nothing.
class UserControl : public QObject {
    Q_OBJECT
public:
    UserControl(QWidget* parent, bool userMode);
    ~UserControl() override;

    virtual QString className() const = 0;

    // Extent in twips. Changing either raises the Resize event.
    int Width() const { return widthTwips_; }
    int Height() const { return heightTwips_; }
    void setWidth(int twips);
    void setHeight(int twips);
    // The host sizes the instance (both sides, then one Resize).
    void hostResize(int widthTwips, int heightTwips);
    int resizeEvents() const { return resizeEvents_; }

    // Ambient: false in design mode, true at run time.
    bool UserMode() const { return userMode_; }
    void setUserMode(bool userMode);

    // The control's own window handle; 0 when no windowing is installed.
    HWND hWnd() const;
    QWidget* window() const { return window_; }

    // The host raises the control's events through these.
    void hostInitProperties() { UserControl_InitProperties(); }
    void hostReadProperties(PropertyBag& bag) { UserControl_ReadProperties(bag); }
    void hostWriteProperties(PropertyBag& bag) { UserControl_WriteProperties(bag); }

    // Late-bound property access by name, as a property page or the property browser
    // uses it. Unknown names fail with 438.
    virtual QVariant GetProperty(const QString& name) const;
    virtual void LetProperty(const QString& name, const QVariant& value);

    // The names the control reported through PropertyChanged, oldest first.
    const QStringList& changedProperties() const { return changed_; }
    void clearChangedProperties() { changed_.clear(); }

signals:
    void propertyChanged(const QString& name);

protected:
    // Tells the host a property changed.
    void PropertyChanged(const QString& name);

    virtual void UserControl_Resize() {}
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(PropertyBag&) {}
    virtual void UserControl_WriteProperties(PropertyBag&) {}

private:
    void raiseResize();

    QPointer<QWidget> window_;
    bool userMode_;
    int widthTwips_ = 0;
    int heightTwips_ = 0;
    int resizeEvents_ = 0;
    QStringList changed_;
};

// The base of a property page.
class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(QWidget* parent = nullptr);

    // The title under which the host lists the page.
    virtual QString caption() const { return windowTitle(); }

    // The controls being edited; setting them raises SelectionChanged.
    const QList<UserControl*>& SelectedControls() const { return selected_; }
    // Item index of the selection; fails with 9 when there is none.
    UserControl* SelectedControl(int index) const;
    void setSelectedControls(const QList<UserControl*>& controls);

    bool Changed() const { return changed_; }
    void setChanged(bool changed);

    // The host raises the page's events through these.
    void raiseSelectionChanged() { PropertyPage_SelectionChanged(); }
    void raiseApplyChanges() { PropertyPage_ApplyChanges(); }

signals:
    void changedChanged(bool changed);

protected:
    virtual void PropertyPage_SelectionChanged() {}
    virtual void PropertyPage_ApplyChanges() {}

private:
    QList<UserControl*> selected_;
    bool changed_ = false;
};

// The page registry, so a class's page list can be shown by name.
void RegisterPropertyPage(const QString& name, std::function<PropertyPage*(QWidget*)> create);
PropertyPage* CreatePropertyPage(const QString& name, QWidget* parent);

// The property browser's dialog for one page and a selection of controls: OK, Cancel and
// Apply. Apply (and OK) raise ApplyChanges while the page is changed, then mark it
// unchanged; a failure while applying is shown and the page stays changed.
class PropertyPageDialog : public QDialog {
    Q_OBJECT
public:
    PropertyPageDialog(PropertyPage* page, const QList<UserControl*>& controls,
                       QWidget* parent = nullptr);

    PropertyPage* page() const { return page_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    // The description of the last failure shown, empty when none.
    QString lastFailure() const { return lastFailure_; }

    // Applies the page; false when applying failed.
    bool apply();

private:
    void showFailure(const RuntimeFailure& failure);

    PropertyPage* page_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QString lastFailure_;
};

}  // namespace lv
