/*
 * Shows a QML skin in a native child window and gives it the calling surface of a Flash control: a
 * movie path, named settings, variables by dotted name, and commands sent back to the program.
 * setMovie loads the file, forgets what belonged to the previous skin and connects the root's
 * fsCommand signal, which travels through the view's relay slot to fsCommand and on to
 * raiseFSCommand. SetVariable and GetVariable share one cached lookup from name to object and
 * property, with a side table for values the skin does not take. Load, resize, zoom and the Scale
 * and SAlign settings end in layoutRoot, which places the root item inside the view.
 */
#include "skin/QmlSkinMovie.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QResizeEvent>
#include <QtGlobal>
#include <algorithm>

#include "platform/Failure.h"
#include "platform/Services.h"

namespace lv {

namespace {

// Registered for the view's handle in the constructor, so that code reading class names through
// GetClassNameA can recognise the skin window.
constexpr const char* kClassName = "MacromediaFlashPlayerActiveX";
// A factor, not an amount: zooming in from 1.0 gives 1.25, 1.5625 and so on. The tenth step would
// be about 9.31 and is clamped to 8.0.
constexpr double kZoomStep = 1.25;
constexpr double kMaxZoom = 8.0;

// The control's settings before anything is stored.
QString defaultSetting(const QString& name) {
    // Built on the first call and kept. A name that is not listed yields a null string, so asking
    // for an unknown setting is no error.
    static const QHash<QString, QString> defaults{
        {QStringLiteral("WMode"), QStringLiteral("Window")},
        {QStringLiteral("Play"), QStringLiteral("-1")},
        {QStringLiteral("Loop"), QStringLiteral("-1")},
        {QStringLiteral("Quality"), QStringLiteral("High")},
        {QStringLiteral("SAlign"), QString()},
        {QStringLiteral("Menu"), QStringLiteral("-1")},
        {QStringLiteral("Scale"), QStringLiteral("ShowAll")},
        {QStringLiteral("AllowNetworking"), QStringLiteral("all")},
        {QStringLiteral("AllowFullScreen"), QStringLiteral("false")},
    };
    return defaults.value(name);
}

// Just "0" and "false", in either case and with blanks around them, mean off. Anything else counts
// as on, the default "-1" included.
bool isOff(const QString& flag) {
    const QString f = flag.trimmed();
    return f == QLatin1String("0") || f.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// The variable's path inside the movie: "_root.a.b" and "_level0.a.b" are "a.b" of the
// main movie; a bare name belongs to the main movie as well.
QStringList variablePath(const QString& name) {
    QString rest = name;
    for (const QLatin1String prefix : {QLatin1String("_root"), QLatin1String("_level0")}) {
        // The prefix alone names the movie and no variable; resolveIn refuses the empty path.
        if (rest == prefix) return {};
        // The dot is required, so "_rootPanel.x" keeps its first part as an object name. One
        // prefix at most is removed.
        if (rest.startsWith(prefix + QLatin1Char('.'))) {
            rest = rest.mid(prefix.size() + 1);
            break;
        }
    }
    return rest.split(QLatin1Char('.'));
}

// resolveIn accepts these two names without a matching property. resolve then reports index -1,
// which GetVariable answers with the item's size and SetVariable ignores.
bool isSizeName(const QString& property) {
    return property == QLatin1String("_width") || property == QLatin1String("_height");
}

// Searches the whole QObject subtree first, then the visual children depth first. With duplicate
// object names the first one met wins.
QObject* findNamed(QObject* parent, const QString& objectName) {
    if (QObject* found = parent->findChild<QObject*>(objectName)) return found;
    // Items placed by a repeater or re-parented visually are not QObject children.
    if (auto* item = qobject_cast<QQuickItem*>(parent)) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == objectName) return child;
            if (QObject* found = findNamed(child, objectName)) return found;
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------

// A QQuickWidget can be a native child window only when it renders in software (the
// hardware path composes it into the top-level window instead). The skins are small and
// mostly still, so software rendering costs little. Must run before the first Quick window.
static QWidget* preparedParent(QWidget* parent) {
    // The constructor calls this while preparing the base-class argument, so it runs before
    // QQuickWidget makes its window. In the constructor's body it would come too late. The static
    // limits it to the first view.
    static const bool once = [] {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(once);
    return parent;
}

// The view uses owner_ without a check, so the owner must outlive it; ~QmlSkinMovie ensures this
// by deleting the view.
SkinView::SkinView(QmlSkinMovie* owner, QWidget* parent)
    : QQuickWidget(preparedParent(parent)), owner_(owner) {
    setObjectName(QStringLiteral("skinMovie"));
    // A window of its own, as the hooking of the form looks for it among its child windows.
    setAttribute(Qt::WA_NativeWindow);
    // In this mode a resize of the view leaves the root item's own width and height alone.
    // layoutRoot needs them as the skin's natural size to compute the scale.
    setResizeMode(QQuickWidget::SizeViewToRootObject);
    setClearColor(Qt::black);
    setFocusPolicy(Qt::StrongFocus);
    // The menu opens on the right press and the menu key themselves, never on the
    // context-menu event that follows them.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// Connected by its text signature in setMovie, so a change of name or parameters here must be
// repeated there; the compiler will not notice a mismatch.
void SkinView::relayFSCommand(const QString& command, const QString& args) {
    owner_->fsCommand(command, args);
}

void SkinView::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, so the skin never sees a right press.
    if (event->button() == Qt::RightButton) {
        event->accept();
        showMenu(event->globalPosition().toPoint());
        return;
    }
    QQuickWidget::mousePressEvent(event);
}

void SkinView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A right double click is no click for the skin either.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QQuickWidget::mouseDoubleClickEvent(event);
}

void SkinView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu) {
        event->accept();
        // The menu opens at the pointer if that is over the view, otherwise at the centre: in a
        // 200 by 100 view, a pointer at (250, 40) gives (99, 49).
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        showMenu(mapToGlobal(rect().contains(cursor) ? cursor : rect().center()));
        return;
    }
    QQuickWidget::keyPressEvent(event);
}

void SkinView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void SkinView::resizeEvent(QResizeEvent* event) {
    // The base class goes first so that the Quick content has the new size before the root item is
    // fitted to it.
    QQuickWidget::resizeEvent(event);
    owner_->layoutRoot();
}

void SkinView::showMenu(const QPoint& globalPos) {
    // Closes a menu that is still up, so that two are not open together.
    if (lastMenu_) lastMenu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("skinMenu"));
    // Read at each opening, so a changed setting takes effect with the next menu. Switching it off
    // removes the zoom entries but keeps the About entry.
    if (!isOff(owner_->setting(QStringLiteral("Menu")))) {
        QAction* zoomIn = menu->addAction(tr("Zoom In"));
        connect(zoomIn, &QAction::triggered, this,
                [this] { owner_->setZoom(owner_->zoom() * kZoomStep); });
        zoomIn->setEnabled(owner_->zoom() < kMaxZoom);
        QAction* zoomOut = menu->addAction(tr("Zoom Out"));
        connect(zoomOut, &QAction::triggered, this,
                [this] { owner_->setZoom(owner_->zoom() / kZoomStep); });
        zoomOut->setEnabled(owner_->zoom() > 1.0);
        QAction* showAll = menu->addAction(tr("Show All"));
        showAll->setCheckable(true);
        // The exact comparison works because setZoom snaps values next to 1.0 to exactly 1.0.
        showAll->setChecked(owner_->zoom() == 1.0);
        connect(showAll, &QAction::triggered, this, [this] { owner_->setZoom(1.0); });
        menu->addSeparator();
    }
    QAction* about = menu->addAction(tr("About Lumivue Skin Player..."));
    connect(about, &QAction::triggered, this, [this] {
        auto* box = new QMessageBox(QMessageBox::Information, tr("About Lumivue Skin Player"),
                                    tr("Lumivue Skin Player %1.%2.%3\nPlays the skins of Lumivue.")
                                        .arg(LUMIVUE_VERSION_MAJOR)
                                        .arg(LUMIVUE_VERSION_MINOR)
                                        .arg(LUMIVUE_VERSION_REVISION),
                                    QMessageBox::Ok, window());
        box->setAttribute(Qt::WA_DeleteOnClose);
        // show() returns at once, so the box lives on the heap and deletes itself when closed.
        box->show();
    });
    lastMenu_ = menu;
    menu->popup(globalPos);
    // popup() does not wait, so receivers get the menu while it is open. It is deleted on closing,
    // so they must not keep the bare pointer.
    emit contextMenuShown(menu);
}

// ---------------------------------------------------------------------------------------

QmlSkinMovie::QmlSkinMovie(QWidget* parent) : view_(new SkinView(this, parent)) {
    if (sys().windowing) {
        dropFailures([this] { sys().windowing->SetClassName(view_, kClassName); });
    }
}

// The view has two possible destroyers, its Qt parent and this object. view_ becomes null when the
// parent was first, and deleting null does nothing.
QmlSkinMovie::~QmlSkinMovie() {
    // The form may already have destroyed its children, the view among them.
    delete view_.data();
}

// Null once the form has destroyed the view.
QWidget* QmlSkinMovie::widget() { return view_; }

void QmlSkinMovie::setSetting(const QString& name, const QString& value) {
    settings_[name] = value;
    // These two settings shape the layout and apply at once; other values are just stored for
    // whoever reads them.
    if (name == QLatin1String("Scale") || name == QLatin1String("SAlign")) layoutRoot();
}

QString QmlSkinMovie::setting(const QString& name) const {
    auto it = settings_.constFind(name);
    return it == settings_.constEnd() ? defaultSetting(name) : *it;
}

// Turns "skins\Main.SWF" into "skins/Main.qml". A name with another extension changes only its
// slashes, and setMovie then refuses it unless it ends in ".qml".
QString QmlSkinMovie::skinFileFor(const QString& moviePath) {
    QString file = moviePath;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (file.endsWith(QLatin1String(".swf"), Qt::CaseInsensitive)) {
        file.chop(4);
        file += QLatin1String(".qml");
    }
    return file;
}

void QmlSkinMovie::setMovie(const QString& path) {
    if (!view_) throw RuntimeFailure(failure::ObjectRequired, "The skin control's window is gone.");
    // Cached objects and loose values belong to the previous skin; kept, they would answer for the
    // new one.
    loose_.clear();
    resolved_.clear();
    zoom_ = 1.0;
    if (path.isEmpty()) {
        view_->setSource(QUrl());
        movie_.clear();
        return;
    }
    const QString file = skinFileFor(path);
    const QFileInfo info(file);
    if (!info.isFile()) {
        throw RuntimeFailure(failure::FileNotFound,
                             "The skin file " + file.toStdString() + " was not found.");
    }
    if (info.suffix().compare(QLatin1String("qml"), Qt::CaseInsensitive) != 0) {
        throw RuntimeFailure(failure::BadFileNameOrNumber,
                             "The skin file " + file.toStdString() + " is not a skin.");
    }
    // A local file loads synchronously: the skin is complete when setSource returns.
    view_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // Ready alone is not enough: a file whose top object is no QQuickItem can load without errors
    // and still give no root, hence the substitute message below.
    if (view_->status() != QQuickWidget::Ready || !root()) {
        QStringList errors;
        for (const QQmlError& e : view_->errors()) errors << e.toString();
        if (errors.isEmpty()) errors << QStringLiteral("its top object is not an item");
        // Must follow the collecting of the errors, since a new source discards them.
        view_->setSource(QUrl());
        throw RuntimeFailure(failure::AutomationError, "The skin file " + file.toStdString() +
                                                           " could not be loaded: " +
                                                           errors.join(QStringLiteral("; ")).toStdString());
    }
    // The path as the caller gave it, not the converted name, so Movie() returns the ".swf" path
    // that was set.
    movie_ = path;
    QQuickItem* item = root();
    // The signature must match exactly: a skin declaring other parameter types is treated as
    // sending no commands.
    if (item->metaObject()->indexOfSignal("fsCommand(QString,QString)") >= 0) {
        // Queued: the command runs after the skin has finished handling the input that
        // sent it, so a command may open a menu or a dialog, or close the window.
        QObject::connect(item, SIGNAL(fsCommand(QString,QString)), view_,
                         SLOT(relayFSCommand(QString,QString)), Qt::QueuedConnection);
    } else {
        qWarning("Skin %s sends no commands (no fsCommand signal)", qPrintable(file));
    }
    layoutRoot();
}

QString QmlSkinMovie::Movie() const { return movie_; }

QQuickItem* QmlSkinMovie::root() const { return view_ ? view_->rootObject() : nullptr; }

// True with an index of 0 or more means a real property; true with -1 means a size name; false
// means the loaded skin has no such variable.
bool QmlSkinMovie::resolve(const QString& name, QObject** object, QByteArray* property,
                           int* index) const {
    // The monitor writes a few variables a hundred times a second: look each path and its
    // property up once.
    auto cached = resolved_.constFind(name);
    if (cached != resolved_.constEnd()) {
        // Misses are remembered too, so a name that failed once is not searched for again until
        // setMovie clears the table.
        if (!cached->found) return false;
        if (cached->object) {
            *object = cached->object;
            *property = cached->property;
            *index = cached->index;
            return true;
        }
        resolved_.remove(name);  // the skin destroyed that object: look again
    }
    if (!resolveIn(name, object, property)) {
        // Without a skin every name fails, which says nothing about the name, so that failure is
        // not stored.
        if (root()) resolved_.insert(name, Resolved{nullptr, {}, false});
        return false;
    }
    const int at = (*object)->metaObject()->indexOfProperty(property->constData());
    resolved_.insert(name, Resolved{*object, *property, true, at});
    *index = at;
    return true;
}

// For "_root.Panel.KnobPosition" it finds the object named "Panel", then tries the property
// "KnobPosition" and after it "knobPosition". Object names get no such second try.
bool QmlSkinMovie::resolveIn(const QString& name, QObject** object, QByteArray* property) const {
    QObject* obj = root();
    if (!obj) return false;
    const QStringList path = variablePath(name);
    // Refuses names with an empty part, such as "a..b". This also guarantees that the last part
    // has a first letter to lower below.
    if (path.isEmpty() || path.contains(QString())) return false;
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        obj = findNamed(obj, path[i]);
        if (!obj) return false;
    }
    QByteArray prop = path.last().toUtf8();
    if (!isSizeName(path.last()) && obj->metaObject()->indexOfProperty(prop.constData()) < 0) {
        // QML property names begin with a lower-case letter: "KnobPosition" is the
        // skin's "knobPosition".
        QString lowered = path.last();
        lowered[0] = lowered[0].toLower();
        prop = lowered.toUtf8();
        if (obj->metaObject()->indexOfProperty(prop.constData()) < 0) return false;
    }
    *object = obj;
    *property = prop;
    return true;
}

void QmlSkinMovie::SetVariable(const QString& name, const QString& value) {
    QObject* obj = nullptr;
    QByteArray prop;
    int index = -1;
    if (resolve(name, &obj, &prop, &index)) {
        // The stage size is the skin's own and cannot be written.
        if (index < 0) return;
        if (obj->metaObject()->property(index).write(obj, value)) {
            // GetVariable looks in loose_ first, so an older value left there would hide the one
            // just written.
            loose_.remove(name);
            return;
        }
    }
    // Reached when the name is unknown or the property refuses the value. Writing "abc" to an
    // integer property lands here, and GetVariable returns "abc" until a later write such as "12"
    // succeeds.
    loose_[name] = value;
}

QString QmlSkinMovie::GetVariable(const QString& name) {
    auto it = loose_.constFind(name);
    if (it != loose_.constEnd()) return *it;
    QObject* obj = nullptr;
    QByteArray prop;
    int index = -1;
    if (!resolve(name, &obj, &prop, &index)) return QString();
    if (index < 0) {  // the size
        auto* item = qobject_cast<QQuickItem*>(obj);
        if (!item) return QString();
        // The item's own size, which neither zoom nor fitting changes, because layoutRoot only
        // sets its scale.
        const double size = prop == "_width" ? item->width() : item->height();
        return QString::number(qRound(size));
    }
    // Only the lookup is cached; the value is read afresh, so changes made by the skin itself are
    // seen.
    return obj->metaObject()->property(index).read(obj).toString();
}

void QmlSkinMovie::fsCommand(const QString& command, const QString& args) {
    // A skin command entry point: nothing thrown by the handler goes back into Qt.
    try {
        raiseFSCommand(command, args);
    } catch (const std::exception& e) {
        qWarning("Skin command %s failed: %s", qPrintable(command), e.what());
    } catch (...) {
        qWarning("Skin command %s failed", qPrintable(command));
    }
}

void QmlSkinMovie::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 1.0, kMaxZoom);
    // Repeated multiplying and dividing can end a hair above 1.0, which would leave Zoom Out
    // enabled and Show All unchecked.
    if (zoom_ < 1.0 + 1e-9) zoom_ = 1.0;
    layoutRoot();
}

// A 400 by 300 skin in an 800 by 450 view gets min(2, 1.5) = 1.5 and becomes 600 by 450. That
// leaves freeX at 200, so x is 0 for "L", 200 for "R" and 100 otherwise. At zoom 1.25 the height
// is 562.5 and freeY is -112.5, so a centred skin overhangs 56.25 above and below.
void QmlSkinMovie::layoutRoot() {
    QQuickItem* item = root();
    if (!item || !view_) return;
    const double w = item->width();
    const double h = item->height();
    // Also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0) return;
    const double W = view_->width();
    const double H = view_->height();
    double scale = 1.0;
    if (setting(QStringLiteral("Scale")).compare(QLatin1String("NoScale"), Qt::CaseInsensitive) != 0)
        scale = std::min(W / w, H / h);
    // A view with no width or height yet gives 0, which would make the skin vanish.
    if (scale <= 0) scale = 1.0;
    scale *= zoom_;
    const QString align = setting(QStringLiteral("SAlign")).toUpper();
    const double freeX = W - w * scale;
    const double freeY = H - h * scale;
    const double x = align.contains(QLatin1Char('L')) ? 0.0
                     : align.contains(QLatin1Char('R')) ? freeX
                                                        : freeX / 2;
    const double y = align.contains(QLatin1Char('T')) ? 0.0
                     : align.contains(QLatin1Char('B')) ? freeY
                                                        : freeY / 2;
    // The default origin is the centre; scaling about it would shift the item away from the x and
    // y computed here.
    item->setTransformOrigin(QQuickItem::TopLeft);
    item->setScale(scale);
    item->setPosition(QPointF(x, y));
}

// The caller owns the movie while `parent` owns the view as a Qt child; either may be destroyed
// first.
std::unique_ptr<SkinMovie> makeQmlSkinMovie(QWidget* parent) {
    return std::make_unique<QmlSkinMovie>(parent);
}

}  // namespace lv
