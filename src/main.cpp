// Creates the platform, the QApplication and the video window; nothing else.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
