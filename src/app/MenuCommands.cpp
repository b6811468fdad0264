// The commands of the hidden menus: About, Full Screen, How to use (the help file), Exit.
#include "app/AboutForm.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

namespace {

HWND handleOf(QWidget* w) { return sys().windowing ? sys().windowing->HandleOf(w) : 0; }

}  // namespace

void OptionsDialog::aboutMenu_Click() {
    HandlerScope scope(this);
    AboutForm& about = AboutForm::instance();
    about.setWindowIcon(windowIcon());
    sys().modal->ShowModal(&about);
}

void OptionsDialog::fullScreenMenu_Click() {
    HandlerScope scope(this);
    MainForm::instance().FullScreen();
}

void OptionsDialog::howToUseMenu_Click() {
    HandlerScope scope(this);
    // The help file is named after the language file: English.ini -> English.chm. A
    // language setting that holds a folder part names no help file of ours.
    bool found = false;
    if (languageFile.size() >= 4 && !languageFile.contains(QLatin1Char('/')) &&
        !languageFile.contains(QLatin1Char('\\'))) {
        const QString help =
            joinPath(sys().process->AppPath(), languageFile.left(languageFile.size() - 4) + QStringLiteral(".chm"));
        const intptr_t result = sys().shell->ShellExecuteA(handleOf(this), "", help.toStdString(), "", "",
                                                           SW_SHOWMAXIMIZED);
        found = result > 32;
    }
    if (!found) {
        const QString text = SetCaptionfromINI(QStringLiteral("019"), QStringLiteral("Can't find the help file."));
        sys().modal->MsgBox(text, vbOKOnly | vbCritical, SetCaptionfromINI(QStringLiteral("010"), QStringLiteral("Error")));
    }
}

void OptionsDialog::exitCommand_Click() {
    HandlerScope scope(this);
    int16_t cancel = 0;
    MainForm::instance().Form_Unload(cancel);
    // Ends whatever the unload routine left in cancel.
    sys().process->End();
}

}  // namespace lv
