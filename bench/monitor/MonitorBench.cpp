// How long one tick of the playback monitor takes, idle and playing, with the real QML
// skins and a video control that answers at once (so the tick's own cost is measured).
//   bench_monitor [ticks]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Components.h"
#include "app/MainForm.h"
#include "fakes/FakeEnv.h"
#include "skin/SkinMovie.h"

namespace {

struct Stats {
    double medianUs, p99Us, meanUs;
};

Stats measure(lv::MainForm& video, int ticks) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(ticks));
    QElapsedTimer t;
    for (int i = 0; i < ticks; ++i) {
        t.start();
        video.movieTimer_Timer();
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : us) sum += v;
    return {sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sum / static_cast<double>(us.size())};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;

    lv::fakes::FakeEnv env;
    const bool realSkins = lv::makeQmlSkinMovie(nullptr) != nullptr;
    if (realSkins)
        lv::components().makeSkinMovie = [](QWidget* parent) { return lv::makeQmlSkinMovie(parent); };
    lv::MainForm& video = lv::MainForm::instance();
    video.movieTimer->stop();  // only the measured ticks run
    lv::fakes::FakeVideoControl& stage = *env.stage();

    const Stats idle = measure(video, ticks);

    stage.playlist = QStringList{QStringLiteral("dvd://D:")};
    stage.playing = true;
    stage.position = 0.3f;
    stage.time = 65;
    stage.length = 1200;
    video.movieTimer_Timer();  // the first playing tick switches the state once
    const Stats playing = measure(video, ticks);

    std::printf("skins: %s, ticks per case: %d\n", realSkins ? "QML" : "fake", ticks);
    std::printf("idle tick     median %8.2f us  p99 %8.2f us  mean %8.2f us\n", idle.medianUs, idle.p99Us, idle.meanUs);
    std::printf("playing tick  median %8.2f us  p99 %8.2f us  mean %8.2f us\n", playing.medianUs, playing.p99Us,
                playing.meanUs);
    lv::fakes::FakeEnv::unloadAllForms();
    return 0;
}
