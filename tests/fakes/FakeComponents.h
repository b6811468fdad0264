#pragma once
// Fakes of the hosted controls: the video control and the skin movies.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <set>

#include "engine/VideoControl.h"
#include "platform/Failure.h"
#include "platform/Services.h"
#include "skin/SkinMovie.h"

namespace lv::fakes {

// A video control whose state the test sets and whose calls it reads back.
class FakeVideoControl : public VideoControl {
public:
    explicit FakeVideoControl(QWidget* parent) : widget_(new QWidget(parent)) {}

    // What the engine reports.
    QStringList playlist;
    QList<QStringList> playlistOptions;
    bool playing = false;
    float position = -1.0f;
    int32_t time = 0;
    int32_t length = 0;
    int32_t volume = 50;
    bool muted = false;
    // Every call, in order: "play", "stop", "addTarget dvd://D:", "setVariable key-pressed 102", ...
    QStringList calls;
    // Operations that fail with a RuntimeFailure when called ("addTarget", "play", "Length", ...).
    std::set<QString> failing;
    // play() starts playing at once unless false.
    bool playStarts = true;
    // Told every entry of calls as it is made, when set.
    std::function<void(const QString&)> onCall;

    QWidget* widget() override { return widget_; }
    void playlistClear() override {
        hit("playlistClear");
        playlist.clear();
        playlistOptions.clear();
    }
    void addTarget(const QString& address, const QStringList& options, int mode,
                   int position) override {
        hit(QStringLiteral("addTarget %1 %2 %3").arg(address).arg(mode).arg(position), "addTarget");
        playlist << address;
        playlistOptions << options;
    }
    int PlaylistCount() override {
        check("PlaylistCount");
        return static_cast<int>(playlist.size());
    }
    void play() override {
        hit("play");
        if (playStarts && !playlist.isEmpty()) {
            playing = true;
            if (position < 0) position = 0;
        }
    }
    void pause() override {
        hit("pause");
        playing = false;
    }
    void stop() override {
        hit("stop");
        playing = false;
        position = -1;
    }
    bool Playing() override {
        check("Playing");
        return playing;
    }
    float Position() override {
        check("Position");
        return position;
    }
    void setPosition(float p) override {
        hit(QStringLiteral("setPosition %1").arg(p), "setPosition");
        position = p;
    }
    int32_t Time() override {
        check("Time");
        return time;
    }
    int32_t Length() override {
        check("Length");
        return length;
    }
    void shuttle(int32_t s) override { hit(QStringLiteral("shuttle %1").arg(s), "shuttle"); }
    void toggleMute() override {
        hit("toggleMute");
        muted = !muted;
    }
    int32_t Volume() override {
        check("Volume");
        return volume;
    }
    void setVolume(int32_t v) override {
        hit(QStringLiteral("setVolume %1").arg(v), "setVolume");
        volume = v;
    }
    void setVariable(const QString& name, int32_t value) override {
        hit(QStringLiteral("setVariable %1 %2").arg(name).arg(value), "setVariable");
        variables[name] = value;
    }
    std::map<QString, int32_t> variables;

private:
    void check(const QString& op) {
        if (failing.count(op)) throw RuntimeFailure(failure::AutomationError, op.toStdString() + " failed");
    }
    void hit(const QString& entry, const QString& op = {}) {
        check(op.isEmpty() ? entry : op);
        calls << entry;
        if (onCall) onCall(entry);
    }
    QWidget* widget_;
};

// A skin movie: variables in a map, a preset stage size, commands fired by the test.
class FakeSkinMovie : public SkinMovie {
public:
    explicit FakeSkinMovie(QWidget* parent) : widget_(new QWidget(parent)) {
        if (sys().windowing) sys().windowing->SetClassName(widget_, "MacromediaFlashPlayerActiveX");
    }
    std::map<QString, QString> variables;
    std::map<QString, QString> settings;
    QStringList writes;  // "name=value" of every SetVariable, in order
    // Told the name of every GetVariable, in order, when set.
    std::function<void(const QString&)> onRead;
    QString movie;
    // Stage sizes by skin file name; the movie's "_width"/"_height" come from here.
    static inline std::map<QString, std::pair<int, int>> sizes{
        {QStringLiteral("Player.swf"), {456, 378}}, {QStringLiteral("GUI.swf"), {800, 100}}};
    bool movieFails = false;

    QWidget* widget() override { return widget_; }
    void setSetting(const QString& n, const QString& v) override { settings[n] = v; }
    QString setting(const QString& n) const override {
        auto it = settings.find(n);
        return it == settings.end() ? QString() : it->second;
    }
    void setMovie(const QString& path) override {
        if (movieFails) throw RuntimeFailure(failure::FileNotFound, "skin not found: " + path.toStdString());
        movie = path;
        for (auto& [name, size] : sizes) {
            if (path.endsWith(name)) {
                variables[QStringLiteral("_width")] = QString::number(size.first);
                variables[QStringLiteral("_height")] = QString::number(size.second);
            }
        }
    }
    QString Movie() const override { return movie; }
    void SetVariable(const QString& name, const QString& value) override {
        writes << name + QLatin1Char('=') + value;
        variables[name] = value;
    }
    QString GetVariable(const QString& name) override {
        if (onRead) onRead(name);
        auto it = variables.find(name);
        return it == variables.end() ? QString() : it->second;
    }
    void fire(const QString& command, const QString& args = {}) { raiseFSCommand(command, args); }
    QString var(const QString& name) const {
        auto it = variables.find(name);
        return it == variables.end() ? QString() : it->second;
    }

private:
    QWidget* widget_;
};

}  // namespace lv::fakes
