#pragma once
// The video control on libvlc 3. Pictures come through libvlc's memory output into the
// stage widget; everything else runs on the UI thread. libvlc's own threads only post
// work here (events) or hand pictures over (FrameStore): they never wait for the UI
// thread and nothing calls libvlc from inside a libvlc callback.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineOptions.h"
#include "engine/SnapshotWriter.h"
#include "engine/VideoControl.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;

namespace lv {

class FrameStore;
class ScreenSaverInhibitor;
class VideoStage;

class LibVlcVideoControl : public QObject, public VideoControl {
    Q_OBJECT
public:
    LibVlcVideoControl(IDrives& drives, QWidget* parent);
    ~LibVlcVideoControl() override;

    QWidget* widget() override;
    void playlistClear() override;
    void addTarget(const QString& address, const QStringList& options, int mode,
                   int position) override;
    int PlaylistCount() override;
    void play() override;
    void pause() override;
    void stop() override;
    bool Playing() override;
    float Position() override;
    void setPosition(float position) override;
    int32_t Time() override;
    int32_t Length() override;
    void shuttle(int32_t seconds) override;
    void toggleMute() override;
    int32_t Volume() override;
    void setVolume(int32_t volume) override;
    void setVariable(const QString& name, int32_t value) override;

    // For tests and diagnostics.
    bool muted() const { return muted_; }
    bool screenSaverInhibited() const;
    // The options of the disc on the player (the last one started).
    const EngineOptions& activeOptions() const { return active_; }
    // The file the last snapshot wrote, or empty.
    QString lastSnapshot() const { return lastSnapshot_; }
    // The libvlc media player, for the benchmark's own measurements.
    libvlc_media_player_t* mediaPlayer() const { return player_; }

    // The audio outputs libvlc is offered: LUMIVUE_AOUT when set, else the sound server,
    // ALSA when the machine has sound devices, and a silent output last so that a film
    // also plays where there is no sound hardware at all.
    static QString audioOutputs();
    static QString audioOutputs(const QString& forced, bool soundDevices);

private:
    struct Item {
        QString address;
        std::string device;  // what the drive resolved to
        EngineOptions options;
        libvlc_media_t* media = nullptr;
    };
    enum class Action { FullScreen, Snapshot, NavUp, NavDown, NavLeft, NavRight, NavActivate };

    static void onEvent(const libvlc_event_t* event, void* opaque);
    void handleEvent(int type);
    void onFormatChanged();
    void onFrame();
    void querySampleAspect();
    void applySound();
    void updateScreenSaver();
    void runAction(Action action);
    void takeSnapshot();
    std::string resolveDevice(const QString& address) const;
    static void checkMedium(const std::string& device, const QString& drive);
    static void releaseItem(Item& item);
    bool loaded() const;
    bool hasInput() const;
    // What libvlc reports now, as the player's callers may see it.
    struct Reading {
        bool playing = false;       // libvlc's own playing flag
        float position = -1.f;      // negative: no input
        int64_t time = 0;           // milliseconds, never past the length while it is known
        int64_t length = 0;         // milliseconds, 0 when unknown
        bool ending = false;        // the title's last moment, after libvlc dropped its length
    };
    const Reading& read();

    IDrives& drives_;
    libvlc_instance_t* vlc_ = nullptr;
    libvlc_media_player_t* player_ = nullptr;
    std::shared_ptr<FrameStore> frames_;
    QPointer<VideoStage> stage_;
    std::unique_ptr<ScreenSaverInhibitor> screenSaver_;

    std::vector<Item> playlist_;
    libvlc_media_t* current_ = nullptr;  // what the player holds (our own reference)
    EngineOptions active_;

    bool pausePending_ = false;  // pause asked for, libvlc not paused yet
    int64_t titleLength_ = 0;    // the last length libvlc reported, in milliseconds
    int lengthTitle_ = -1;       // the title that length belongs to
    QElapsedTimer lengthLost_;   // since libvlc dropped that length to 0
    Reading reading_;
    bool readingFresh_ = false;  // reading_ holds for the rest of this event-loop pass
    int32_t volume_ = 50;
    bool muted_ = false;
    std::map<QString, int32_t> bindings_;  // action name -> key code
    SnapshotWriter snapshots_;
    QString lastSnapshot_;

    bool aspectKnown_ = false;
    qint64 lastAspectQuery_ = 0;
    std::atomic<bool> repaintPosted_{false};  // a repaint waits in the UI queue
};

}  // namespace lv
