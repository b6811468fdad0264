/*
 * Creates user controls by registered class name, carries their property values between live
 * objects and text, and shows the pages that edit them. Classes and pages must be registered
 * before they are asked for, in two process-wide lists searched without regard to case. Stored
 * text goes through PropertyBag::fromText into LoadUserControl, and SaveUserControl followed by
 * toText goes the other way. Failures travel as RuntimeFailure exceptions with a host error
 * number, which PropertyPageDialog catches and displays.
 */
#include "platform/ControlHost.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Services.h"

namespace lv {

// A number without its own case gets the general wording, so the result is never empty.
QString HostErrorDescription(int number) {
    switch (number) {
    case failure::SetNotSupportedAtRuntime: return QStringLiteral("Set not supported at runtime");
    case failure::SetNotPermitted: return QStringLiteral("Set not permitted");
    case failure::TypeMismatch: return QStringLiteral("Type mismatch");
    case failure::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case failure::CantCreateObject: return QStringLiteral("ActiveX component can't create object");
    case failure::ObjectDoesntSupportProperty:
        return QStringLiteral("Object doesn't support this property or method");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void RaiseHostError(int number) {
    throw RuntimeFailure(number, HostErrorDescription(number).toStdString());
}

bool CBool(const QVariant& value) {
    if (!value.isValid()) return false;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        // The C locale parser also accepts words such as "inf" and "nan"; the finite test sends
        // those to the type mismatch.
        if (ok && std::isfinite(number)) return number != 0.0;
        RaiseHostError(failure::TypeMismatch);
    }
    default: RaiseHostError(failure::TypeMismatch);
    }
}

// Booleans become the words True and False here, unlike the -1 and 0 that valueText writes into a
// bag's text. An invalid variant gives a null string rather than a failure.
QString CStr(const QVariant& value) {
    if (!value.isValid()) return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (!value.canConvert<QString>()) RaiseHostError(failure::TypeMismatch);
    return value.toString();
}

// Integer division drops any part pixel: 390 twips give 26 pixels, and 389 give 25.
int TwipsToPixels(int twips) { return twips / TwipsPerPixel; }
int PixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }
// Rounds to nearest so that a saved extent survives the trip: 688 HIMETRIC is 390.05 twips, stored
// as 390, and TwipsToHimetric turns 390 into 687.92, rounded back to 688.
int HimetricToTwips(int himetric) {
    return static_cast<int>(std::lround(himetric * 1440.0 / 2540.0));
}
int TwipsToHimetric(int twips) { return static_cast<int>(std::lround(twips * 2540.0 / 1440.0)); }

// ---- PropertyBag ----

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    // The first match wins, which matters because fromText keeps repeated keys. After fromText the
    // value is still text whatever the control wrote, so the reader has to convert it, for
    // instance with CBool.
    for (const auto& [key, value] : entries_)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return defaultValue;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value,
                                const QVariant& defaultValue) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    // An invalid default means the caller gave none, and the value is then stored whatever it is.
    // Otherwise a value equal to the default also removes an earlier entry, so a stale value
    // cannot be read back.
    const bool isDefault = defaultValue.isValid() && value == defaultValue;
    if (isDefault) {
        if (it != entries_.end()) entries_.erase(it);
        return;
    }
    // An overwritten entry keeps its place in the order and the spelling of its key.
    if (it != entries_.end())
        it->second = value;
    else
        entries_.emplace_back(name, value);
}

bool PropertyBag::contains(const QString& name) const {
    for (const auto& e : entries_)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList PropertyBag::keys() const {
    QStringList out;
    for (const auto& e : entries_) out << e.first;
    return out;
}

namespace {

// Doubling inner quotes lets fromText tell them from the closing one: a"b is written as "a""b".
QString quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toString();
    // Seventeen significant digits are enough to read back the same double, and the C locale keeps
    // the decimal point independent of the user's settings.
    case QMetaType::Double:
    case QMetaType::Float: return QLocale::c().toString(value.toDouble(), 'g', 17);
    default: return quoted(CStr(value));
    }
}

[[noreturn]] void malformed() { RaiseHostError(failure::TypeMismatch); }

}  // namespace

QString PropertyBag::toText() const {
    QString out;
    if (extent) {
        out += QStringLiteral("_ExtentX = %1\n").arg(extent->width());
        out += QStringLiteral("_ExtentY = %1\n").arg(extent->height());
    }
    for (const auto& [key, value] : entries_) out += key + QStringLiteral(" = ") + valueText(value) + QLatin1Char('\n');
    return out;
}

// Walks the text with one cursor, i, taking a key, an equals sign and a value per round. Values
// stay text, except the two extent keys, which are parsed as integers and kept out of the entries.
PropertyBag PropertyBag::fromText(const QString& text) {
    PropertyBag bag;
    std::optional<int> ex, ey;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Skip blank lines and leading blanks.
        while (i < n && text.at(i).isSpace()) ++i;
        if (i >= n) break;
        // The first equals sign ends the key, so a value may contain more of them. A line break
        // found before it means this line has no equals sign at all.
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype eol = text.indexOf(QLatin1Char('\n'), i);
        if (eq < 0 || (eol >= 0 && eol < eq)) malformed();
        const QString key = text.mid(i, eq - i).trimmed();
        if (key.isEmpty()) malformed();
        // Only spaces and tabs are skipped here, not line breaks. With "Key =" and nothing after
        // it, the value is therefore empty instead of being taken from the next line.
        i = eq + 1;
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) ++i;
        QVariant value;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            QString s;
            ++i;
            bool closed = false;
            // Line breaks are ordinary characters inside quotes. For "a""b" the loop adds a, sees
            // two quotes and adds one, adds b, then stops at the single quote.
            while (i < n) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('"')) {
                    if (i < n && text.at(i) == QLatin1Char('"')) {
                        s += c;
                        ++i;
                    } else {
                        closed = true;
                        break;
                    }
                } else {
                    s += c;
                }
            }
            if (!closed) malformed();
            // Nothing but blanks may follow on the line.
            while (i < n && text.at(i) != QLatin1Char('\n')) {
                if (!text.at(i).isSpace()) malformed();
                ++i;
            }
            value = s;
        } else {
            // An unquoted value runs to the line break or, on a last line without one, to the end
            // of the text. Trimming also drops a carriage return.
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            value = text.mid(i, stop - i).trimmed();
            i = stop;
        }
        auto number = [&]() {
            bool ok = false;
            const int v = value.toString().toInt(&ok);
            if (!ok) malformed();
            return v;
        };
        // A repeated extent key overwrites the earlier number, whereas other repeated keys are all
        // kept.
        if (key.compare(QLatin1String("_ExtentX"), Qt::CaseInsensitive) == 0)
            ex = number();
        else if (key.compare(QLatin1String("_ExtentY"), Qt::CaseInsensitive) == 0)
            ey = number();
        else
            bag.entries_.emplace_back(key, value);
    }
    // One extent key is enough to set the extent; the absent side becomes 0.
    if (ex || ey) bag.extent = QSize(ex.value_or(0), ey.value_or(0));
    return bag;
}

// ---- class registry ----

namespace {

// A local static is built on first use, so classes can be registered from static initialisers in
// other source files.
std::vector<ControlClassInfo>& classes() {
    static std::vector<ControlClassInfo> all;
    return all;
}

std::vector<std::pair<QString, std::function<PropertyPage*(QWidget*)>>>& pages() {
    static std::vector<std::pair<QString, std::function<PropertyPage*(QWidget*)>>> all;
    return all;
}

// A class registered without a create function fails in the same way as an unknown one.
const ControlClassInfo& classOrFail(const QString& className) {
    const ControlClassInfo* info = FindControlClass(className);
    if (!info || !info->create) RaiseHostError(failure::CantCreateObject);
    return *info;
}

}  // namespace

const MemberDescription* ControlClassInfo::member(const QString& name) const {
    for (const auto& m : members)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

// Registering a known name replaces its information in place, so repeating a registration adds no
// duplicate.
void RegisterControlClass(const ControlClassInfo& info) {
    for (auto& c : classes())
        if (c.className.compare(info.className, Qt::CaseInsensitive) == 0) {
            c = info;
            return;
        }
    classes().push_back(info);
}

// The result points into the registry's vector, so use it before registering another class, which
// may move the elements.
const ControlClassInfo* FindControlClass(const QString& className) {
    for (const auto& c : classes())
        if (c.className.compare(className, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// InitProperties runs before the first Resize, so a Resize handler already sees initial values. A
// default-constructed design size is invalid and causes no resize.
UserControl* CreateUserControl(const QString& className, QWidget* parent, bool userMode) {
    const ControlClassInfo& info = classOrFail(className);
    UserControl* control = info.create(parent, userMode);
    control->hostInitProperties();
    if (info.designSizeTwips.isValid())
        control->hostResize(info.designSizeTwips.width(), info.designSizeTwips.height());
    return control;
}

// InitProperties is not raised here; values absent from the bag depend on the defaults that the
// control passes to ReadProperty. Sizing comes first, so Resize runs before the stored values are
// read.
UserControl* LoadUserControl(const QString& className, const PropertyBag& bag, QWidget* parent,
                             bool userMode) {
    const ControlClassInfo& info = classOrFail(className);
    UserControl* control = info.create(parent, userMode);
    try {
        if (bag.extent)
            control->hostResize(HimetricToTwips(bag.extent->width()),
                                HimetricToTwips(bag.extent->height()));
        // The control's handler takes a modifiable bag, so it gets a copy and the caller's bag
        // stays as it was.
        PropertyBag copy = bag;
        control->hostReadProperties(copy);
    } catch (...) {
        // A half-loaded control would otherwise live on under its parent. The bare throw passes on
        // the original exception.
        delete control;
        throw;
    }
    return control;
}

PropertyBag SaveUserControl(UserControl& control) {
    PropertyBag bag;
    bag.extent = QSize(TwipsToHimetric(control.Width()), TwipsToHimetric(control.Height()));
    control.hostWriteProperties(bag);
    return bag;
}

// ---- UserControl ----

UserControl::UserControl(QWidget* parent, bool userMode)
    : QObject(parent), window_(new QWidget(parent)), userMode_(userMode) {
    // The control draws nothing; its window exists for its handle.
    window_->setObjectName(QStringLiteral("UserControlWindow"));
    // Hiding the child explicitly keeps it hidden when its parent is shown.
    window_->setVisible(false);
}

// The window is a child of the same parent and may already have been destroyed with it. The
// QPointer is then null and the delete does nothing.
UserControl::~UserControl() { delete window_.data(); }

// An unchanged width raises no Resize. That also ends the recursion when a Resize handler sets a
// fixed size.
void UserControl::setWidth(int twips) {
    if (twips == widthTwips_) return;
    widthTwips_ = twips;
    if (window_) window_->resize(TwipsToPixels(widthTwips_), TwipsToPixels(heightTwips_));
    raiseResize();
}

void UserControl::setHeight(int twips) {
    if (twips == heightTwips_) return;
    heightTwips_ = twips;
    if (window_) window_->resize(TwipsToPixels(widthTwips_), TwipsToPixels(heightTwips_));
    raiseResize();
}

// Raises Resize even when the size is unchanged, and once for both sides together.
void UserControl::hostResize(int widthTwips, int heightTwips) {
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    if (window_) window_->resize(TwipsToPixels(widthTwips_), TwipsToPixels(heightTwips_));
    raiseResize();
}

// Handlers may re-enter this by setting a size. If one forces the width to 390, hostResize(600,
// 390) counts two events.
void UserControl::raiseResize() {
    ++resizeEvents_;
    UserControl_Resize();
}

void UserControl::setUserMode(bool userMode) { userMode_ = userMode; }

HWND UserControl::hWnd() const {
    if (!sys().windowing || !window_) return 0;
    return sys().windowing->HandleOf(window_);
}

QVariant UserControl::GetProperty(const QString&) const {
    RaiseHostError(failure::ObjectDoesntSupportProperty);
}

void UserControl::LetProperty(const QString&, const QVariant&) {
    RaiseHostError(failure::ObjectDoesntSupportProperty);
}

// The name is recorded before the signal, so a listener already finds it in changedProperties().
// Repeated reports of one name are all kept.
void UserControl::PropertyChanged(const QString& name) {
    changed_ << name;
    emit propertyChanged(name);
}

// ---- PropertyPage ----

PropertyPage::PropertyPage(QWidget* parent) : QWidget(parent) {}

UserControl* PropertyPage::SelectedControl(int index) const {
    if (index < 0 || index >= selected_.size()) RaiseHostError(failure::SubscriptOutOfRange);
    return selected_.at(index);
}

// The page stores the pointers without owning them, and its changed flag is left as it was.
void PropertyPage::setSelectedControls(const QList<UserControl*>& controls) {
    selected_ = controls;
    raiseSelectionChanged();
}

void PropertyPage::setChanged(bool changed) {
    if (changed_ == changed) return;
    changed_ = changed;
    emit changedChanged(changed_);
}

void RegisterPropertyPage(const QString& name, std::function<PropertyPage*(QWidget*)> create) {
    for (auto& p : pages())
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = std::move(create);
            return;
        }
    pages().emplace_back(name, std::move(create));
}

PropertyPage* CreatePropertyPage(const QString& name, QWidget* parent) {
    for (auto& p : pages())
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second(parent);
    RaiseHostError(failure::CantCreateObject);
}

// ---- PropertyPageDialog ----

PropertyPageDialog::PropertyPageDialog(PropertyPage* page, const QList<UserControl*>& controls,
                                       QWidget* parent)
    : QDialog(parent), page_(page) {
    setWindowTitle(page->caption());
    auto* layout = new QVBoxLayout(this);
    // Makes the dialog the page's owner, so the page is destroyed with it.
    page->setParent(this);
    layout->addWidget(page);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    apply_ = new QPushButton(QStringLiteral("&Apply"), this);
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    layout->addLayout(buttons);

    connect(page, &PropertyPage::changedChanged, apply_, &QWidget::setEnabled);
    // A failed apply leaves the dialog open with the user's edits still in the page.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (apply()) accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });

    // Filling the page from the selection can fail; the message is shown and the dialog still
    // opens.
    try {
        page->setSelectedControls(controls);
    } catch (const RuntimeFailure& f) {
        showFailure(f);
    }
    // The signal reports only changes of the flag, so the button's first state has to be set
    // directly.
    apply_->setEnabled(page->Changed());
}

bool PropertyPageDialog::apply() {
    // Nothing to apply counts as success, which lets OK close an unchanged page.
    if (!page_->Changed()) return true;
    try {
        page_->raiseApplyChanges();
    } catch (const RuntimeFailure& f) {
        showFailure(f);
        return false;
    } catch (const std::exception& e) {
        showFailure(RuntimeFailure(0, e.what()));
        return false;
    }
    // Reached only after success; clearing the flag also disables Apply through changedChanged.
    page_->setChanged(false);
    return true;
}

// The text is recorded before the message appears. The installed modal service is preferred, with
// Qt's own box as the fallback.
void PropertyPageDialog::showFailure(const RuntimeFailure& failure) {
    lastFailure_ = QString::fromStdString(failure.description());
    if (sys().modal)
        sys().modal->MsgBox(lastFailure_, vbExclamation, windowTitle());
    else
        QMessageBox::warning(this, windowTitle(), lastFailure_);
}

}  // namespace lv
