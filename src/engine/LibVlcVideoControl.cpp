#include "engine/LibVlcVideoControl.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QUrl>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <cmath>

#include "engine/FrameStore.h"
#include "engine/PictureScaler.h"
#include "engine/ScreenSaverInhibitor.h"
#include "engine/VideoStage.h"
#include "platform/Drives.h"
#include "platform/Failure.h"

namespace lv {

namespace {

// Classic run-time error for a drive that holds nothing readable.
constexpr int kDeviceUnavailable = 68;

// addTarget modes as the control's callers know them.
constexpr int kModeInsert = 1;
constexpr int kModeReplace = 2;

std::string libvlcMessage() {
    const char* m = libvlc_errmsg();
    return m ? std::string(m) : std::string("unknown libvlc error");
}

const libvlc_event_e kEvents[] = {
    libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused,          libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerVout,
    libvlc_MediaPlayerESAdded,
};

}  // namespace

QString LibVlcVideoControl::audioOutputs() {
    const bool soundDevices =
        !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*")}, QDir::System).isEmpty();
    return audioOutputs(qEnvironmentVariable("LUMIVUE_AOUT"), soundDevices);
}

QString LibVlcVideoControl::audioOutputs(const QString& forced, bool soundDevices) {
    // Only names libvlc knows as module names get through: the text becomes an option.
    static const QRegularExpression modules(QStringLiteral("^[a-z0-9_]+(,[a-z0-9_]+)*$"));
    if (!forced.isEmpty() && modules.match(forced.trimmed()).hasMatch()) return forced.trimmed();
    QStringList outputs{QStringLiteral("pulse")};  // PipeWire desktops serve it too
    // ALSA without a sound card keeps failing and retrying on every audio block.
    if (soundDevices) outputs << QStringLiteral("alsa");
    outputs << QStringLiteral("adummy");
    return outputs.join(u',');
}

LibVlcVideoControl::LibVlcVideoControl(IDrives& drives, QWidget* parent)
    : drives_(drives), frames_(std::make_shared<FrameStore>()) {
    const std::string aout = "--aout=" + audioOutputs().toStdString();
    const char* args[] = {
        "--no-xlib",  // Qt owns the X connection; libvlc draws nowhere itself
        "--quiet",
        aout.c_str(),
        "--no-video-title-show",
        "--no-disable-screensaver",  // done by us, over the session bus
        "--no-snapshot-preview",
        "--no-stats",
        // A DVD picture decodes in about a millisecond: slice threads for every core of the
        // machine only add memory and wake-ups. The engine options can still set more.
        "--avcodec-threads=2",
    };
    vlc_ = libvlc_new(int(std::size(args)), args);
    // With options that never change, a libvlc that will not start has no plug-ins to load
    // (it says so only in its log, which stays quiet here).
    if (!vlc_)
        throw RuntimeFailure(failure::AutomationError,
                             "libvlc cannot start: " +
                                 (libvlc_errmsg() ? libvlcMessage() : std::string("it finds no plug-ins")));
    player_ = libvlc_media_player_new(vlc_);
    if (!player_) {
        libvlc_release(vlc_);
        throw RuntimeFailure(failure::AutomationError, "libvlc player cannot start: " + libvlcMessage());
    }

    // A reading serves until the event loop wakes again. Told by the loop itself: a queued
    // call would wake the loop once more on every tick of the monitor.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread()))
        connect(loop, &QAbstractEventDispatcher::awake, this, [this] { readingFresh_ = false; });

    // A picture the output thread did not put on the screen itself is posted here and
    // painted by the stage. One repaint waits in the queue at a time, however fast
    // pictures come.
    frames_->onFrame = [this] {
        if (!repaintPosted_.exchange(true))
            QMetaObject::invokeMethod(this, [this] { onFrame(); }, Qt::QueuedConnection);
    };
    frames_->onFormat = [this] {
        QMetaObject::invokeMethod(this, [this] { onFormatChanged(); }, Qt::QueuedConnection);
    };
    libvlc_video_set_callbacks(player_, &FrameStore::lockCb, &FrameStore::unlockCb,
                               &FrameStore::displayCb, frames_.get());
    libvlc_video_set_format_callbacks(player_, &FrameStore::setupCb, &FrameStore::cleanupCb);

    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
    for (libvlc_event_e e : kEvents) libvlc_event_attach(events, e, &LibVlcVideoControl::onEvent, this);

    stage_ = new VideoStage(frames_, parent);
    screenSaver_ = std::make_unique<ScreenSaverInhibitor>();
    applySound();
}

LibVlcVideoControl::~LibVlcVideoControl() {
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
    for (libvlc_event_e e : kEvents) libvlc_event_detach(events, e, &LibVlcVideoControl::onEvent, this);
    libvlc_media_player_stop(player_);  // joins the output thread: no more pictures
    libvlc_media_player_release(player_);
    if (current_) libvlc_media_release(current_);
    for (Item& item : playlist_) releaseItem(item);
    libvlc_release(vlc_);
    screenSaver_.reset();
    delete stage_.data();
}

QWidget* LibVlcVideoControl::widget() { return stage_; }

void LibVlcVideoControl::releaseItem(Item& item) {
    if (item.media) libvlc_media_release(item.media);
    item.media = nullptr;
}

// ---- playlist ---------------------------------------------------------------------

void LibVlcVideoControl::playlistClear() {
    for (Item& item : playlist_) releaseItem(item);
    playlist_.clear();
}

std::string LibVlcVideoControl::resolveDevice(const QString& address) const {
    static const QRegularExpression drive(QStringLiteral("^dvd://([A-Za-z]):[\\\\/]?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = drive.match(address.trimmed());
    if (!m.hasMatch())
        throw RuntimeFailure(failure::BadFileNameOrNumber,
                             "Not a disc drive address: " + address.toStdString());
    const QString letter = m.captured(1).toUpper() + u':';
    std::string device = drives_.DeviceOf(letter.toStdString());
    if (device.empty())
        throw RuntimeFailure(failure::BadFileNameOrNumber,
                             "No disc drive " + letter.toStdString());
    device = QFileInfo(QString::fromStdString(device)).absoluteFilePath().toStdString();
    checkMedium(device, letter);
    return device;
}

void LibVlcVideoControl::checkMedium(const std::string& device, const QString& drive) {
    const std::string what = "No disc in drive " + drive.toStdString();
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) throw RuntimeFailure(kDeviceUnavailable, what);
    if (S_ISDIR(st.st_mode)) return;  // a disc copied to a folder
    if (S_ISBLK(st.st_mode)) {
        const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throw RuntimeFailure(kDeviceUnavailable, what);
        const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        ::close(fd);
        // Not an optical drive (the ioctl fails): a plain block device holds its medium.
        if (status >= 0 && status != CDS_DISC_OK && status != CDS_NO_INFO)
            throw RuntimeFailure(kDeviceUnavailable, what);
        return;
    }
    if (!S_ISREG(st.st_mode) || st.st_size == 0 || ::access(device.c_str(), R_OK) != 0)
        throw RuntimeFailure(kDeviceUnavailable, what);
}

void LibVlcVideoControl::addTarget(const QString& address, const QStringList& options, int mode,
                                   int position) {
    Item item;
    item.address = address;
    item.device = resolveDevice(address);
    item.options = parseEngineOptions(options);
    // libvlc takes the location percent-encoded: blanks, '#', '%' and '@' in a folder
    // name would otherwise be read as title numbers or escapes.
    const QByteArray mrl =
        "dvd://" + QUrl::toPercentEncoding(QString::fromStdString(item.device), "/");
    item.media = libvlc_media_new_location(vlc_, mrl.constData());
    if (!item.media)
        throw RuntimeFailure(failure::AutomationError, "libvlc refuses " + address.toStdString());
    for (const QString& o : item.options.mediaOptions)
        libvlc_media_add_option(item.media, o.toUtf8().constData());

    const int count = int(playlist_.size());
    const int at = std::clamp(position, 0, count);
    if ((mode & kModeReplace) && at < count) {
        releaseItem(playlist_[size_t(at)]);
        playlist_[size_t(at)] = item;
    } else if (mode & kModeInsert) {
        playlist_.insert(playlist_.begin() + at, item);
    } else {
        playlist_.push_back(item);
    }
}

int LibVlcVideoControl::PlaylistCount() { return int(playlist_.size()); }

// ---- transport --------------------------------------------------------------------

bool LibVlcVideoControl::loaded() const {
    return hasInput() && libvlc_media_player_get_position(player_) >= 0.f;
}

// Asked for the position of a player without input, libvlc formats an error message each
// time; the 10 ms monitor asks all the time while nothing plays, so the state, which is
// cheap to read, answers first. An input that has ended or failed is no input: libvlc
// keeps it (position 0) until the next stop, but nothing of it can play any more.
bool LibVlcVideoControl::hasInput() const {
    const libvlc_state_t state = libvlc_media_player_get_state(player_);
    return state != libvlc_NothingSpecial && state != libvlc_Stopped && state != libvlc_Ended &&
           state != libvlc_Error;
}

// For the last moments of a title libvlc still reports playing, but with length 0, position
// 0 and a stale time (often past the title's end), until it ends or moves on to a menu; the
// title number may change to the menu's before the menu's length is known. So a length
// that drops to 0 counts as the title's end while the title is the same, and for a moment
// after: a menu whose length stays 0 then plays as any menu does.
//
// libvlc's values change between two calls; the player reads several in a row (time, then
// length) and must see them agree. One reading serves until the event loop runs again or
// a command changes the player.
const LibVlcVideoControl::Reading& LibVlcVideoControl::read() {
    constexpr qint64 kTitleEndMs = 1000;
    if (readingFresh_) return reading_;
    readingFresh_ = true;
    Reading& r = reading_;
    r = Reading{};
    if (!hasInput()) return r;  // no position, not playing, no time
    r.playing = libvlc_media_player_is_playing(player_) == 1;
    r.position = libvlc_media_player_get_position(player_);
    if (r.position < 0.f) r.position = -1.f;
    r.time = std::max<libvlc_time_t>(0, libvlc_media_player_get_time(player_));
    r.length = std::max<libvlc_time_t>(0, libvlc_media_player_get_length(player_));
    const int title = libvlc_media_player_get_title(player_);
    if (r.length > 0) {
        titleLength_ = r.length;
        lengthTitle_ = title;
        lengthLost_.invalidate();
    } else if (titleLength_ > 0) {
        if (!lengthLost_.isValid()) lengthLost_.start();
        if (title == lengthTitle_ || lengthLost_.elapsed() < kTitleEndMs) {
            r.ending = true;
            r.length = titleLength_;
        } else {
            titleLength_ = 0;  // what plays now has no length
        }
    }
    if (r.length > 0) r.time = std::min(r.time, r.length);
    return r;
}

void LibVlcVideoControl::play() {
    readingFresh_ = false;
    if (playlist_.empty()) return;
    Item& item = playlist_.front();
    const libvlc_state_t state = libvlc_media_player_get_state(player_);
    const bool same = current_ == item.media;
    if (same && (state == libvlc_Paused || (pausePending_ && state == libvlc_Playing))) {
        pausePending_ = false;
        libvlc_media_player_set_pause(player_, 0);
        return;
    }
    pausePending_ = false;
    if (same && (state == libvlc_Playing || state == libvlc_Opening || state == libvlc_Buffering))
        return;

    // The disc may have gone since it was added.
    checkMedium(item.device, item.address.mid(6, 2).toUpper());
    // An ended or failed input only restarts after a stop.
    if (state != libvlc_NothingSpecial && state != libvlc_Stopped) {
        libvlc_media_player_stop(player_);
        frames_->clear();
    }
    if (!same) {
        libvlc_media_player_set_media(player_, item.media);
        if (current_) libvlc_media_release(current_);
        current_ = item.media;
        libvlc_media_retain(current_);
        active_ = item.options;
        aspectKnown_ = false;
        frames_->setNotifyPresented(true);
    }
    titleLength_ = 0;
    lengthLost_.invalidate();
    if (libvlc_media_player_play(player_) != 0)
        throw RuntimeFailure(failure::AutomationError,
                             "Cannot play " + item.address.toStdString() + ": " + libvlcMessage());
    applySound();
}

void LibVlcVideoControl::pause() {
    readingFresh_ = false;
    // A media that cannot pause would be stopped by libvlc instead.
    if (!loaded() || !libvlc_media_player_can_pause(player_)) return;
    libvlc_media_player_set_pause(player_, 1);  // pause() itself would toggle
    // libvlc pauses a moment later; callers rely on Playing being false at once.
    pausePending_ = true;
    screenSaver_->setInhibited(false);
}

void LibVlcVideoControl::stop() {
    readingFresh_ = false;
    pausePending_ = false;
    libvlc_media_player_stop(player_);
    frames_->clear();
    screenSaver_->setInhibited(false);
    if (stage_) stage_->update();
}

bool LibVlcVideoControl::Playing() {
    if (!read().playing) {
        pausePending_ = false;  // the pause has happened (or playback ended anyway)
        return false;
    }
    // A title's last moment shows as neither playing nor idle: nothing is mirrored from it.
    return !pausePending_ && !read().ending;
}

float LibVlcVideoControl::Position() { return std::min(read().position, 1.f); }

void LibVlcVideoControl::setPosition(float position) {
    readingFresh_ = false;
    if (!loaded() || std::isnan(position)) return;
    libvlc_media_player_set_position(player_, std::clamp(position, 0.f, 1.f));
}

int32_t LibVlcVideoControl::Time() { return int32_t(read().time / 1000); }

int32_t LibVlcVideoControl::Length() { return int32_t(read().length / 1000); }

void LibVlcVideoControl::shuttle(int32_t seconds) {
    readingFresh_ = false;
    if (!loaded()) return;
    const libvlc_time_t now = libvlc_media_player_get_time(player_);
    if (now < 0) return;
    libvlc_time_t to = now + libvlc_time_t(seconds) * 1000;
    const libvlc_time_t length = libvlc_media_player_get_length(player_);
    if (length > 0) to = std::min(to, length);
    libvlc_media_player_set_time(player_, std::max<libvlc_time_t>(0, to));
}

// ---- sound ------------------------------------------------------------------------

void LibVlcVideoControl::applySound() {
    // Fails quietly while no audio output exists; applied again when sound starts.
    libvlc_audio_set_volume(player_, volume_);
    libvlc_audio_set_mute(player_, muted_ ? 1 : 0);
}

void LibVlcVideoControl::toggleMute() {
    muted_ = !muted_;
    libvlc_audio_set_mute(player_, muted_ ? 1 : 0);
}

int32_t LibVlcVideoControl::Volume() { return volume_; }

void LibVlcVideoControl::setVolume(int32_t volume) {
    volume_ = std::clamp<int32_t>(volume, 0, 100);
    libvlc_audio_set_volume(player_, volume_);
}

// ---- key bindings -----------------------------------------------------------------

void LibVlcVideoControl::setVariable(const QString& name, int32_t value) {
    if (name == u"key-pressed") {
        for (const auto& [action, code] : bindings_) {
            if (code != value) continue;
            static const std::map<QString, Action> actions = {
                {QStringLiteral("key-fullscreen"), Action::FullScreen},
                {QStringLiteral("key-snapshot"), Action::Snapshot},
                {QStringLiteral("key-nav-up"), Action::NavUp},
                {QStringLiteral("key-nav-down"), Action::NavDown},
                {QStringLiteral("key-nav-left"), Action::NavLeft},
                {QStringLiteral("key-nav-right"), Action::NavRight},
                {QStringLiteral("key-nav-activate"), Action::NavActivate},
            };
            const auto it = actions.find(action);
            if (it != actions.end()) runAction(it->second);
            return;
        }
        return;  // an unbound key does nothing
    }
    if (name.startsWith(u"key-") && name.size() > 4) {
        // One code per action; a code taken from another action moves to this one.
        for (auto it = bindings_.begin(); it != bindings_.end();)
            it = (it->second == value && it->first != name) ? bindings_.erase(it) : std::next(it);
        bindings_[name] = value;
        return;
    }
    throw RuntimeFailure(failure::InvalidProcedureCall,
                         "Unknown engine variable: " + name.toStdString());
}

void LibVlcVideoControl::runAction(Action action) {
    readingFresh_ = false;
    switch (action) {
    case Action::FullScreen:
        // Without a film there is no picture to fill the screen with; leaving always works.
        if (stage_ && (stage_->isFullScreenStage() || loaded())) stage_->toggleFullScreen();
        return;
    case Action::Snapshot:
        takeSnapshot();
        return;
    case Action::NavUp:
        libvlc_media_player_navigate(player_, libvlc_navigate_up);
        return;
    case Action::NavDown:
        libvlc_media_player_navigate(player_, libvlc_navigate_down);
        return;
    case Action::NavLeft:
        libvlc_media_player_navigate(player_, libvlc_navigate_left);
        return;
    case Action::NavRight:
        libvlc_media_player_navigate(player_, libvlc_navigate_right);
        return;
    case Action::NavActivate:
        libvlc_media_player_navigate(player_, libvlc_navigate_activate);
        return;
    }
}

void LibVlcVideoControl::takeSnapshot() {
    // The picture on show, at the size it was decoded; encoded here rather than by
    // libvlc, whose snapshot writes PNG only and blocks for up to half a second.
    std::shared_ptr<const Frame> frame = frames_->latest();
    if (!frame) return;
    lastSnapshot_ = snapshots_.write(PictureScaler().fullSize(*frame), active_);
}

// ---- events from libvlc -------------------------------------------------------------

void LibVlcVideoControl::onEvent(const libvlc_event_t* event, void* opaque) {
    // On a libvlc thread (or inside a libvlc call on ours): only post.
    auto* self = static_cast<LibVlcVideoControl*>(opaque);
    int type = event->type;
    if (type == libvlc_MediaPlayerESAdded && event->u.media_player_es_changed.i_type != libvlc_track_audio)
        return;
    QMetaObject::invokeMethod(self, [self, type] { self->handleEvent(type); }, Qt::QueuedConnection);
}

void LibVlcVideoControl::handleEvent(int type) {
    switch (type) {
    case libvlc_MediaPlayerPlaying:
    case libvlc_MediaPlayerESAdded:
        applySound();  // the audio output may only now exist
        break;
    case libvlc_MediaPlayerStopped:
    case libvlc_MediaPlayerEncounteredError:
        frames_->clear();
        if (stage_) stage_->update();
        break;
    case libvlc_MediaPlayerVout:
        onFormatChanged();
        break;
    default:
        break;
    }
    updateScreenSaver();
}

void LibVlcVideoControl::updateScreenSaver() {
    // Decided from the state now, not from the event: events arrive late and in bursts.
    screenSaver_->setInhibited(active_.disableScreenSaver && Playing());
}

bool LibVlcVideoControl::screenSaverInhibited() const { return screenSaver_->inhibited(); }

void LibVlcVideoControl::onFormatChanged() {
    aspectKnown_ = false;
    // Until the aspect is known, each picture comes here too, to ask for it.
    frames_->setNotifyPresented(true);
    lastAspectQuery_ = 0;
    querySampleAspect();
}

void LibVlcVideoControl::onFrame() {
    repaintPosted_ = false;
    if (!aspectKnown_) {
        // The sample aspect is known to libvlc a little after the first pictures.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - lastAspectQuery_ >= 200) querySampleAspect();
    }
    if (stage_) stage_->showNewPicture();
}

void LibVlcVideoControl::querySampleAspect() {
    lastAspectQuery_ = QDateTime::currentMSecsSinceEpoch();
    libvlc_media_t* media = libvlc_media_player_get_media(player_);
    if (!media) return;
    const QSize picture = frames_->format();
    const int selected = libvlc_video_get_track(player_);
    libvlc_media_track_t** tracks = nullptr;
    const unsigned n = libvlc_media_tracks_get(media, &tracks);
    unsigned num = 0, den = 0;
    for (unsigned i = 0; i < n; ++i) {
        const libvlc_media_track_t* t = tracks[i];
        if (t->i_type != libvlc_track_video || !t->video) continue;
        if (t->video->i_sar_num == 0 || t->video->i_sar_den == 0) continue;
        const bool sameSize = int(t->video->i_width) == picture.width() &&
                              int(t->video->i_height) == picture.height();
        if (t->i_id == selected || sameSize || num == 0) {
            num = t->video->i_sar_num;
            den = t->video->i_sar_den;
            if (t->i_id == selected) break;
        }
    }
    if (n) libvlc_media_tracks_release(tracks, n);
    libvlc_media_release(media);
    if (num && den) {
        aspectKnown_ = true;
        frames_->setNotifyPresented(false);
        if (stage_) stage_->setSampleAspect(num, den);
    }
}

std::unique_ptr<VideoControl> makeLibVlcVideoControl(IDrives& drives, QWidget* parent) {
    return std::make_unique<LibVlcVideoControl>(drives, parent);
}

}  // namespace lv
