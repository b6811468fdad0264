#pragma once
// The skin player: plays a QML skin in a QQuickWidget of its own native window, maps the
// movie's variable paths onto the QML tree and forwards the skin's fsCommand signal.
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QQuickWidget>

#include "skin/SkinMovie.h"


class QQuickItem;

namespace lv {

class QmlSkinMovie;

// The control's window: the QQuickWidget itself, so that it receives the input (and a
// window procedure installed on it sees the presses before the skin does).
class SkinView : public QQuickWidget {
    Q_OBJECT
public:
    SkinView(QmlSkinMovie* owner, QWidget* parent);

    // The context menu shown last (nullptr once it is gone).
    QMenu* lastMenu() const { return lastMenu_; }

signals:
    // A context menu was opened (it is already popped up).
    void contextMenuShown(QMenu* menu);

public slots:
    void relayFSCommand(const QString& command, const QString& args);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMenu(const QPoint& globalPos);

    QmlSkinMovie* owner_;
    QPointer<QMenu> lastMenu_;
};

class QmlSkinMovie : public SkinMovie {
public:
    explicit QmlSkinMovie(QWidget* parent);
    ~QmlSkinMovie() override;

    QWidget* widget() override;
    void setSetting(const QString& name, const QString& value) override;
    QString setting(const QString& name) const override;
    void setMovie(const QString& path) override;
    QString Movie() const override;
    void SetVariable(const QString& name, const QString& value) override;
    QString GetVariable(const QString& name) override;

    SkinView* view() const { return view_; }
    // The skin file that a movie path plays ("...\Resources\GUI.swf" -> ".../Resources/GUI.qml").
    static QString skinFileFor(const QString& moviePath);

    // Zoom of the context menu, 1 when the whole skin is shown.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

private:
    friend class SkinView;
    void fsCommand(const QString& command, const QString& args);
    // Scales and places the skin's root item in the widget by "Scale" and "SAlign".
    void layoutRoot();
    QQuickItem* root() const;
    // The object and property a variable path names; false when the skin has no such object.
    // `index` is the property's in the object's meta-object, -1 for the size.
    bool resolve(const QString& name, QObject** object, QByteArray* property, int* index) const;
    bool resolveIn(const QString& name, QObject** object, QByteArray* property) const;

    struct Resolved {
        QPointer<QObject> object;
        QByteArray property;
        bool found;      // false: the skin has no such variable
        int index = -1;  // of the property in the object's meta-object; -1 for the size
    };

    QPointer<SkinView> view_;
    QString movie_;
    QHash<QString, QString> settings_;
    // Variables that the skin has no property for, kept as written.
    QHash<QString, QString> loose_;
    mutable QHash<QString, Resolved> resolved_;
    double zoom_ = 1.0;
};

}  // namespace lv
