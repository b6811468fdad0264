// The About box: the title, the version, a description in the chosen language, and the
// maker's web and mail links.
#include "app/AboutForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <functional>

#include "app/LanguageReader.h"
#include "app/Twips.h"
#include "platform/Failure.h"
#include "platform/Services.h"

namespace lv {

namespace {

// A label that acts on a left click.
class LinkLabel : public QLabel {
public:
    // Until onClick is set it is empty, and a click is then handled as on an ordinary QLabel.
    explicit LinkLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must still lie inside the label, so a press that is dragged off it before
        // letting go does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
        else
            QLabel::mouseReleaseEvent(event);
    }
};

QFont textFont() {
    QFont f(QStringLiteral("Arial"));
    // The size is fractional, which needs setPointSizeF; setPointSize takes whole points only.
    f.setPointSizeF(8.25);
    return f;
}

QLabel* textLabel(QWidget* parent, const QColor& color) {
    auto* l = new QLabel(QStringLiteral("KivLabel"), parent);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // A child label does not fill its own background by default, so without this the black Window
    // colour set above would not be painted by the label.
    l->setAutoFillBackground(true);
    l->setFont(textFont());
    return l;
}

LinkLabel* linkLabel(QWidget* parent, const QString& address) {
    auto* l = new LinkLabel(parent);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(128, 128, 255));
    l->setPalette(p);
    l->setAutoFillBackground(true);
    QFont f = textFont();
    f.setUnderline(true);
    l->setFont(f);
    l->setText(address);
    // Plain text keeps QLabel from detecting markup in the address, so it is shown literally.
    l->setTextFormat(Qt::PlainText);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

AboutForm::AboutForm() {
    setWindowTitle(QStringLiteral("About MyApp"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setGeometry(px(2340), px(1935), px(5730), px(3555));
    setFixedSize(px(5730), px(3555));
    setWindowIcon(QApplication::windowIcon());
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    picIcon = new QLabel(this);
    picIcon->setAutoFillBackground(true);
    picIcon->setPalette(p);
    place(picIcon, 240, 240, 540, 540);
    // Without an application icon the label keeps its placed square and stays empty.
    const QIcon icon = windowIcon();
    if (!icon.isNull()) {
        // The picture box sizes itself to the picture.
        const QPixmap pm = icon.pixmap(px(540), px(540));
        picIcon->setPixmap(pm);
        // QIcon may return a pixmap smaller than the size asked for, so the label takes the size
        // it really got.
        picIcon->resize(pm.size());
    }

    lblTitle = textLabel(this, Qt::white);
    place(lblTitle, 1080, 240, 4095, 255);
    lblVersion = textLabel(this, Qt::white);
    place(lblVersion, 1080, 720, 3975, 255);
    lblDescription = textLabel(this, Qt::white);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblDescription, 1080, 1200, 3975, 1215);

    auto* web = linkLabel(this, QStringLiteral(LUMIVUE_WEB_ADDRESS));
    place(web, 1080, 2520, 2835, 255);
    KivLabel1 = web;
    auto* mail = linkLabel(this, QStringLiteral(LUMIVUE_MAIL_ADDRESS));
    place(mail, 1080, 2760, 2175, 255);
    KivLabel2 = mail;
    // An address is never cut short: where the font runs wider than the design allowed,
    // the link grows towards the box's right edge.
    for (QLabel* link : {KivLabel1, KivLabel2}) {
        // In design units this is about 5730 - 1080 - 120 = 4530, against the placed widths of
        // 2835 and 2175.
        const int room = width() - link->x() - px(120);
        const int wanted = link->sizeHint().width();
        // A link only grows, up to room; one whose text already fits keeps its placed width.
        if (wanted > link->width()) link->resize(std::min(wanted, room), link->height());
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    place(cmdOK, 4245, 3120, 1260, 345);
    QPalette bp = cmdOK->palette();
    bp.setColor(QPalette::Button, QColor(192, 0, 0));
    bp.setColor(QPalette::ButtonText, Qt::black);
    cmdOK->setPalette(bp);
    // With a style sheet Qt draws the button itself, so the red shows even where a native style
    // ignores the palette's Button colour.
    cmdOK->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(192, 0, 0); color: black;"
                                        " border: 2px solid white; }"));
    cmdOK->setDefault(true);  // Enter; Esc comes through reject()

    // Qt entry points: no failure leaves them, and the box outlives its own handler.
    auto entry = [this](void (AboutForm::*handler)()) {
        // The returned lambda copies this and handler, so it stays valid after the constructor and
        // its local entry are gone.
        return [this, handler]() {
            HandlerScope scope(this);
            dropFailures([&] { (this->*handler)(); });
        };
    };
    connect(cmdOK, &QPushButton::clicked, this, entry(&AboutForm::cmdOK_Click));
    // The handlers are set through web and mail because KivLabel1 and KivLabel2 are plain QLabel
    // pointers, which have no onClick.
    web->onClick = entry(&AboutForm::KivLabel1_Click);
    mail->onClick = entry(&AboutForm::KivLabel2_Click);
}

AboutForm::~AboutForm() = default;

// Replaces the constructor's placeholder texts. Each caption is looked up by its number, with the
// English text as the default. Without a process service the title falls back to a fixed name and
// the version line holds only its caption.
void AboutForm::Form_Load() {
    IProcess* process = sys().process;
    const QString title = process ? process->AppTitle() : QStringLiteral("Lumivue");
    setWindowTitle(SetCaptionfromINI(QStringLiteral("51"), QStringLiteral("About")) + QLatin1Char(' ') + title);
    QString version = SetCaptionfromINI(QStringLiteral("52"), QStringLiteral("Version")) + QLatin1Char(' ');
    if (process) {
        version += QStringLiteral("%1.%2.0.%3")
                       .arg(process->VersionMajor())
                       .arg(process->VersionMinor())
                       .arg(process->VersionRevision());
    }
    lblVersion->setText(version);
    lblTitle->setText(title);
    lblDescription->setText(SetCaptionfromINI(
        QStringLiteral("53"),
        QStringLiteral("Use this easy-to-use application to easily and effectively extract or capture images "
                       "from your favorite DVD-Video discs. You can extract one image while playing your "
                       "favorite movie ad also you can extract a portion of the DVD-Video.")));
}

// The common way out for the button, Esc and the close box. It opens its own HandlerScope because
// reject() and closeEvent() call it directly, without the wrapper made in the constructor.
void AboutForm::cmdOK_Click() {
    HandlerScope scope(this);
    unload();
}

// QDialog::reject() is not called, so Esc unloads the box instead of merely hiding it with a
// result code.
void AboutForm::reject() { cmdOK_Click(); }

// The base handler is left out on purpose: for a visible dialog it calls reject(), which would run
// cmdOK_Click a second time.
void AboutForm::closeEvent(QCloseEvent* event) {
    event->accept();
    cmdOK_Click();
}

// The address is read back from the label, so what is opened is what is shown. Without a windowing
// service the owner is 0, meaning no owner window.
void AboutForm::KivLabel1_Click() {
    const HWND owner = sys().windowing ? sys().windowing->HandleOf(this) : 0;
    sys().shell->ShellExecuteA(owner, "open", KivLabel1->text().toStdString(), "", "", SW_SHOWNORMAL);
}

void AboutForm::KivLabel2_Click() {
    const HWND owner = sys().windowing ? sys().windowing->HandleOf(this) : 0;
    // The label shows the bare address; the prefix turns it into a mail link, which "open" hands
    // to the mail program.
    sys().shell->ShellExecuteA(owner, "open", "mailto:" + KivLabel2->text().toStdString(), "", "",
                               SW_SHOWNORMAL);
}

}  // namespace lv
