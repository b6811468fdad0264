// The floor under Lumivue's idle cost: an empty Qt Widgets program with one window and
// the two timers of the video window (10 ms and 100 ms) that do nothing. bench/screen
// measures it beside Lumivue idle.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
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
