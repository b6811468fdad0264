// The splash window shown while the program starts.
#include "app/splashForm.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

splashForm::splashForm() {
    // No title bar, out of the task bar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    setFixedSize(398, 237);

    auto* picture = new QLabel(this);
    picture->setGeometry(0, 0, 400, 240);
    if (sys().process)
        picture->setPixmap(QPixmap(joinPath(sys().process->AppPath(), QStringLiteral("\\Resources\\splash.png"))));

    Label1 = new QLabel(QStringLiteral("Loading..."), this);
    Label1->setGeometry(8, 207, 83, 31);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    font.setItalic(true);
    // Where Arial is missing, a wider face stands in: shrink it until the text fits.
    while (QFontMetricsF(font).horizontalAdvance(Label1->text()) > Label1->width() - 2 && font.pointSizeF() > 8)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    Label1->setFont(font);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(pal);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
}

}  // namespace lv
