// The options command of the video window and the language applied to the menus and
// dialogs.
#include "app/AboutForm.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/dvdBarForm.h"
#include "platform/Services.h"

namespace lv {

// Runs the dialog modally, then refreshes every text that depends on the language. The order
// matters: OKButton_Click assigns languageFile only near its end, so captions are looked up after
// ShowModal has returned.
void MainForm::optionsMenuCommand_Click() {
    // Returns when OK has hidden the dialog or Cancel has unloaded it.
    sys().modal->ShowModal(&OptionsDialog::instance());
    AboutForm::unload();
    // After Cancel the dialog no longer exists, so this call loads it again in order to set its
    // captions.
    ApplyLanguage();
    const int volume = volumeSlider ? volumeSlider->value() : 0;
    dvdBarForm& bar = dvdBarForm::instance();
    if (bar.gui) {
        // The bar shows caption, space and slider value as one text, so a new caption means
        // rebuilding all of it: a slider at 40 gives "Volume 40" with the default caption.
        bar.gui->SetVariable(QStringLiteral("_level0.volumeText1.text"),
                             SetCaptionfromINI(QStringLiteral("032"), QStringLiteral("Volume")) +
                                 QLatin1Char(' ') + QString::number(volume));
    }
}

// The OK and Cancel captions are kept in shared variables first, because the buttons set further
// down read them from there.
void MainForm::ApplyLanguage() {
    okCaption = SetCaptionfromINI(QStringLiteral("03"), QStringLiteral("&OK"));
    cancelCaption = SetCaptionfromINI(QStringLiteral("04"), QStringLiteral("&Cancel"));

    // Each step reaches its control first, which loads the options dialog when needed.
    auto menuTitle = [](QMenu* OptionsDialog::*menu, const char* key, const char* text) {
        // The member pointer is resolved against the current instance on each call, so no pointer
        // into an unloaded dialog is kept. Loading can also reset languageFile through
        // LoadLanguages, hence the instance comes before the caption.
        QMenu* m = OptionsDialog::instance().*menu;
        const QString caption = SetCaptionfromINI(QString::fromLatin1(key), QString::fromLatin1(text));
        if (m) m->setTitle(caption);
    };
    auto itemText = [](QAction* OptionsDialog::*item, const char* key, const char* text) {
        QAction* a = OptionsDialog::instance().*item;
        const QString caption = SetCaptionfromINI(QString::fromLatin1(key), QString::fromLatin1(text));
        if (a) a->setText(caption);
    };
    // Each call gives the caption's key and its English default; the & marks the letter that works
    // with Alt.
    menuTitle(&OptionsDialog::fileMenu, "10", "&File");
    menuTitle(&OptionsDialog::openMenu, "11", "&Open");
    itemText(&OptionsDialog::exitCommand, "12", "E&xit");
    menuTitle(&OptionsDialog::editMenu, "20", "&Edit");
    menuTitle(&OptionsDialog::toolsMenu, "30", "&Tools");
    itemText(&OptionsDialog::optionsMenuCommand, "31", "&Options");
    menuTitle(&OptionsDialog::helpMenu, "40", "&Help");
    itemText(&OptionsDialog::howToUseMenu, "41", "&How To Use?");
    itemText(&OptionsDialog::aboutMenu, "43", "&About");

    if (QPushButton* ok = AboutForm::instance().cmdOK) ok->setText(okCaption);
    OptionsDialog& options = OptionsDialog::instance();
    if (options.OKButton) options.OKButton->setText(okCaption);
    if (options.CancelButton) options.CancelButton->setText(cancelCaption);
    options.setWindowTitle(SetCaptionfromINI(QStringLiteral("70"), QStringLiteral("Options")));
    if (options.languageFrame)
        options.languageFrame->setTitle(SetCaptionfromINI(QStringLiteral("71"), QStringLiteral("Language")));
    if (options.languageLabel)
        options.languageLabel->setText(SetCaptionfromINI(QStringLiteral("72"), QStringLiteral("Select Language:")));
}

}  // namespace lv
