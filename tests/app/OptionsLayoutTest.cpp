// The options dialog's texts: none is cut, at any text font the machine offers.
#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleOption>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "fakes/FakeEnv.h"

using namespace lv;

namespace {

// What a caption shows: its access-key marks removed.
QString shownText(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// The rectangle a control draws its text in, in its own coordinates, as its style lays it out.
QRect textRect(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->contentsRect();
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g) & g->rect();
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QStyle::SubElement e = qobject_cast<QRadioButton*>(w)  ? QStyle::SE_RadioButtonContents
                                 : qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                               : QStyle::SE_PushButtonContents;
    return b->style()->subElementRect(e, &opt, b) & b->rect();
}

QString textOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return shownText(g->title());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return shownText(b->text());
    return {};
}

// The fonts a user may have as the desktop's font: every family that writes Latin text
// (symbol fonts show no letters).
QStringList textFamilies() {
    QStringList families;
    for (const QString& f : QFontDatabase::families()) {
        const auto systems = QFontDatabase::writingSystems(f);
        if (systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol)) families << f;
    }
    return families;
}

class OptionsLayoutTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;
    const QFont appFont = QApplication::font();
    void SetUp() override { MainForm::instance(); }
    void TearDown() override {
        OptionsDialog::unload();
        QApplication::setFont(appFont);
    }
};

TEST_F(OptionsLayoutTest, EveryTextFitsItsControlAtEveryTextFontOfTheMachine) {
    const QStringList families = textFamilies();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : QStringList{QString()} + families) {
        // The dialog is made at the desktop's font, its captions in the current language.
        QFont font = appFont;
        if (!family.isEmpty()) font.setFamily(family);
        QApplication::setFont(font);
        OptionsDialog::unload();
        MainForm::instance().ApplyLanguage();
        OptionsDialog& dialog = OptionsDialog::instance();
        dialog.show();
        int checked = 0;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            const QString text = textOf(w);  // empty for controls without a caption
            if (text.isEmpty()) continue;
            ++checked;
            const QFontMetrics fm(w->font());
            const QRect room = textRect(w);
            EXPECT_GE(room.height(), fm.height()) << text.toStdString() << " at " << w->font().family().toStdString();
            EXPECT_GE(room.width(), fm.horizontalAdvance(text))
                << text.toStdString() << " at " << w->font().family().toStdString();
            // Grown controls stay inside their frame and the dialog.
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << text.toStdString();
        }
        // Four frames, the label, three option buttons, three check boxes, three buttons.
        EXPECT_EQ(checked, 14) << family.toStdString();
        dialog.hide();
    }
}

}  // namespace
