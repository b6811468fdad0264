// The floor under Lumivue's idle cost: an empty Qt Widgets program with one window and
// the two timers of the video window (10 ms and 100 ms) that do nothing. bench/screen
// measures it beside Lumivue idle. With --no-qt it is the floor under any event loop:
// a plain thread that sleeps to the next 10 ms, a hundred wake-ups a second and nothing
// else.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <ctime>

namespace {
[[noreturn]] void sleepInTicks() {
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        next.tv_nsec += 10'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--no-qt") == 0) sleepInTicks();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lumivue"));
    window.resize(456, 378);
    window.show();
    QTimer monitor, watch;
    QObject::connect(&monitor, &QTimer::timeout, [] {});
    QObject::connect(&watch, &QTimer::timeout, [] {});
    monitor.start(10);
    watch.start(100);
    return app.exec();
}
