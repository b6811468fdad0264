#pragma once
// The skin control (`player` on the video window, `gui` on the bar): set the movie, get
// and set its variables, and receive its FSCommand events. Failures are lv::RuntimeFailure.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace lv {

class SkinMovie {
public:
    using FSCommandHandler = std::function<void(const QString& command, const QString& args)>;
    virtual ~SkinMovie() = default;
    // The control's own native window: a direct child of the form, window class
    // "MacromediaFlashPlayerActiveX".
    virtual QWidget* widget() = 0;
    // Stored settings ("Scale" "ShowAll", "SAlign" "" or "L", "Menu" "-1" or "0", ...).
    virtual void setSetting(const QString& name, const QString& value) = 0;
    virtual QString setting(const QString& name) const = 0;
    // Loads the movie: "...\Resources\GUI.swf" plays the skin Resources/GUI.qml beside it.
    // The movie is loaded when this returns; a missing skin fails with its file named.
    virtual void setMovie(const QString& path) = 0;
    virtual QString Movie() const = 0;
    virtual void SetVariable(const QString& name, const QString& value) = 0;
    virtual QString GetVariable(const QString& name) = 0;
    // The FSCommand event.
    void onFSCommand(FSCommandHandler handler) { handler_ = std::move(handler); }

protected:
    void raiseFSCommand(const QString& command, const QString& args) {
        if (handler_) handler_(command, args);
    }

private:
    FSCommandHandler handler_;
};

std::unique_ptr<SkinMovie> makeQmlSkinMovie(QWidget* parent);

}  // namespace lv
