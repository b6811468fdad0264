#pragma once
// The hosted video control `stage`: exactly the operations and properties the player
// relies on. Failures are lv::RuntimeFailure.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;

namespace lv {

class IDrives;

class VideoControl {
public:
    virtual ~VideoControl() = default;
    // The widget that shows the picture; it lives inside the video window's frame.
    virtual QWidget* widget() = 0;

    // Empties the playlist.
    virtual void playlistClear() = 0;
    // Puts the address ("dvd://D:") with its option texts into the playlist; mode 2 and
    // position 0 as the player passes them. Does not start it. An address that names no
    // drive, or a drive without a medium, fails here or at play().
    virtual void addTarget(const QString& address, const QStringList& options, int mode,
                           int position) = 0;
    virtual int PlaylistCount() = 0;
    // Starts the item, or resumes it when paused.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // True only while playing.
    virtual bool Playing() = 0;
    // 0..1 while something is loaded (paused included), negative while nothing is.
    virtual float Position() = 0;
    virtual void setPosition(float position) = 0;  // seeks
    virtual int32_t Time() = 0;    // whole seconds
    virtual int32_t Length() = 0;  // whole seconds
    virtual void shuttle(int32_t seconds) = 0;
    virtual void toggleMute() = 0;
    virtual int32_t Volume() = 0;
    virtual void setVolume(int32_t volume) = 0;
    // "key-<action>" with a code binds the action to the code; "key-pressed" with a bound
    // code runs the action; an unbound code does nothing.
    virtual void setVariable(const QString& name, int32_t value) = 0;
};

// The libvlc implementation; drives resolve "dvd://D:" to the device or image.
std::unique_ptr<VideoControl> makeLibVlcVideoControl(IDrives& drives, QWidget* parent);

}  // namespace lv
