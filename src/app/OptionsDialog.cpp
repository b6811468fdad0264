// The options dialog: its controls, filling them from the settings, and confirming or
// cancelling them.
#include "app/OptionsDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>

#include <initializer_list>

#include "app/Config.h"
#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/Twips.h"
#include "app/MainForm.h"
#include "folderbrowse/FolderBrowse.h"
#include "platform/Failure.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace lv {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kDarkRed(192, 0, 0);

// Black with white text: the dialog, its frames, label, option buttons and check boxes.
void paintBlack(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kBlack);
    p.setColor(QPalette::WindowText, kWhite);
    p.setColor(QPalette::Text, kWhite);
    p.setColor(QPalette::ButtonText, kWhite);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The whole look in one sheet on the dialog: a style sheet on a parent overrides the
// palettes of its children, so the children's colours are set here as well.
const char* kDialogSheet =
    "QDialog { background-color: black; }"
    "QGroupBox { background-color: black; color: white; border: 1px solid rgb(128, 128, 128);"
    " margin-top: 7px; padding-top: 2px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; color: white; }"
    "QLabel { background-color: black; color: white; }"
    "QRadioButton:disabled, QCheckBox:disabled { color: rgb(128, 128, 128); }"
    "QPushButton { background-color: rgb(192, 0, 0); color: black; border: 1px solid rgb(96, 0, 0);"
    " padding: 1px 4px; }"
    "QPushButton:default { border: 2px solid white; }"
    "QPushButton:pressed { background-color: rgb(150, 0, 0); }"
    "QPushButton:disabled { color: rgb(96, 96, 96); }";

QPushButton* commandButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, kDarkRed);
    p.setColor(QPalette::ButtonText, kBlack);
    b->setPalette(p);
    // A command button that has the focus takes Enter; otherwise the default button does.
    b->setAutoDefault(true);
    return b;
}

QGroupBox* frame(const QString& caption, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    paintBlack(g);
    return g;
}

// Option buttons and check boxes are black through the frame behind them: filling their
// own background would let the style sheet paint it in the style's grey.
// Their captions are white; their indicators keep the style's white face with a black mark.
void paintBlackTransparent(QWidget* w) {
    paintBlack(w);
    QPalette p = w->palette();
    p.setColor(QPalette::Text, kBlack);
    p.setColor(QPalette::Base, kWhite);
    w->setPalette(p);
    w->setAutoFillBackground(false);
}

int checkValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

OptionsDialog::OptionsDialog() {
    buildControls();
    buildMenus();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::buildControls() {
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(6015), px(6255));
    setWindowIcon(QApplication::windowIcon());
    setSizeGripEnabled(false);
    paintBlack(this);
    setStyleSheet(QString::fromLatin1(kDialogSheet));

    languageFrame = frame(QStringLiteral("Language"), this);
    place(languageFrame, 120, 120, 5775, 855);
    languageLabel = new QLabel(QStringLiteral("Select Language"), languageFrame);
    languageLabel->setAlignment(Qt::AlignCenter);
    paintBlack(languageLabel);
    place(languageLabel, 120, 420, 1695, 195);
    availableLanguages = new QComboBox(languageFrame);
    availableLanguages->setEditable(false);
    place(availableLanguages, 2160, 360, 1815, 315);
    // File1 is the invisible file list; it has no widget.

    snapshotsFrame = frame(QStringLiteral("Snapshots"), this);
    place(snapshotsFrame, 120, 1080, 5775, 2415);
    optToFile = new QRadioButton(QStringLiteral("Save to file:"), snapshotsFrame);
    paintBlackTransparent(optToFile);
    place(optToFile, 240, 360, 5415, 255);
    optToFile->setChecked(true);
    snapshotPath = new QLineEdit(snapshotsFrame);
    snapshotPath->setReadOnly(true);  // the Browse button is the only way to change it
    place(snapshotPath, 480, 675, 3855, 285);
    snapshotsBrowse = commandButton(QStringLiteral("&Browse..."), snapshotsFrame);
    place(snapshotsBrowse, 4440, 675, 1215, 285);
    optToClipboard = new QRadioButton(QStringLiteral("Save to Clipboard."), snapshotsFrame);
    paintBlackTransparent(optToClipboard);
    place(optToClipboard, 240, 1080, 5415, 255);
    optToDesktop = new QRadioButton(QStringLiteral("Save as wallpaper:"), snapshotsFrame);
    paintBlackTransparent(optToDesktop);
    place(optToDesktop, 240, 1440, 5415, 255);
    cmbWallpaperType = new QComboBox(snapshotsFrame);
    cmbWallpaperType->setEditable(false);
    cmbWallpaperType->addItems({QStringLiteral("Center"), QStringLiteral("Tile"), QStringLiteral("Stretch")});
    cmbWallpaperType->setCurrentIndex(-1);
    cmbWallpaperType->setEnabled(false);
    place(cmbWallpaperType, 600, 1800, 2535, 315);

    frameVideo = frame(QStringLiteral("Video"), this);
    place(frameVideo, 120, 3600, 5775, 855);
    chkOverlay = new QCheckBox(QStringLiteral("Use hardware acceleration"), frameVideo);
    paintBlackTransparent(chkOverlay);
    place(chkOverlay, 240, 360, 5295, 255);

    frameMiscellaneous = frame(QStringLiteral("Miscellaneous"), this);
    place(frameMiscellaneous, 120, 4560, 5775, 1095);
    chkScreenSaver = new QCheckBox(QStringLiteral("Disable screen saver"), frameMiscellaneous);
    paintBlackTransparent(chkScreenSaver);
    place(chkScreenSaver, 240, 360, 5415, 255);
    chkAutoPlay = new QCheckBox(QStringLiteral("Auto Play"), frameMiscellaneous);
    paintBlackTransparent(chkAutoPlay);
    place(chkAutoPlay, 240, 720, 5415, 255);

    OKButton = commandButton(QStringLiteral("OK"), this);
    place(OKButton, 3360, 5760, 1215, 375);
    OKButton->setDefault(true);  // Enter presses it
    CancelButton = commandButton(QStringLiteral("Cancel"), this);
    place(CancelButton, 4680, 5760, 1215, 375);
    // Esc presses Cancel: QDialog turns Esc into reject(), which cancels.

    // The folder picker: invisible at run time, every property at its default.
    FolderBrowse1 = new FolderBrowse(this);
    if (QWidget* w = FolderBrowse1->window()) w->move(px(2760), px(5760));

    // Qt entry points: no failure may leave them, and the dialog stays alive until they
    // return even when a handler unloads it.
    auto entry = [this](void (OptionsDialog::*handler)()) {
        return [this, handler]() {
            HandlerScope scope(this);
            dropFailures([&] { (this->*handler)(); });
        };
    };
    connect(optToFile, &QRadioButton::toggled, this, [this, entry](bool on) {
        if (on) entry(&OptionsDialog::optToFile_Click)();
    });
    connect(optToClipboard, &QRadioButton::toggled, this, [this, entry](bool on) {
        if (on) entry(&OptionsDialog::optToClipboard_Click)();
    });
    connect(optToDesktop, &QRadioButton::toggled, this, [this, entry](bool on) {
        if (on) entry(&OptionsDialog::optToDesktop_Click)();
    });
    connect(snapshotsBrowse, &QPushButton::clicked, this, entry(&OptionsDialog::snapshotsBrowse_Click));
    connect(OKButton, &QPushButton::clicked, this, entry(&OptionsDialog::OKButton_Click));
    connect(CancelButton, &QPushButton::clicked, this, entry(&OptionsDialog::CancelButton_Click));
}

void OptionsDialog::Form_Load() {
    HandlerScope scope(this);
    LoadLanguages();
    if (snapshotFolder.isEmpty()) snapshotFolder = MainForm::instance().GetDesktopFolder();
    snapshotPath->setText(snapshotFolder);
    // Values outside a control's range can come only from a hand-edited Config.cfg: a
    // check box shows any value but 0 as ticked, and a style outside 0 to 2 shows the
    // first style.
    chkOverlay->setChecked(useOverlay != 0);
    chkScreenSaver->setChecked(disableScreenSaver != 0);
    chkAutoPlay->setChecked(autoPlay != 0);
    cmbWallpaperType->setCurrentIndex(wallpaperStyle >= 0 && wallpaperStyle < cmbWallpaperType->count()
                                          ? wallpaperStyle
                                          : 0);
    // Selecting a button here has the effect of clicking it, even when it was selected.
    if (snapshotTarget == 0) {
        optToFile->setChecked(true);
        optToFile_Click();
    } else if (snapshotTarget == 1) {
        optToClipboard->setChecked(true);
        optToClipboard_Click();
    } else {
        optToDesktop->setChecked(true);
        optToDesktop_Click();
    }
}

void OptionsDialog::LoadLanguages() {
    // A missing or unreadable Lang folder lists nothing; the dialog still loads.
    try {
        File1.setPath(joinPath(sys().process->AppPath(), QStringLiteral("\\Lang")));
    } catch (const RuntimeFailure&) {
        File1 = FileList(File1.pattern());
    }
    availableLanguages->clear();
    const int count = File1.ListCount();
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        const QString entry = File1.List(i);
        // The entry is kept with the item: it is the file that choosing the item means.
        availableLanguages->addItem(entry.left(entry.size() - 4), entry);
        if (selected < 0 && entry == languageFile) selected = i;
    }
    if (selected < 0) {
        languageFile = QStringLiteral("English.ini");
        for (int i = 0; i < count; ++i) {
            if (File1.List(i) == languageFile) {
                selected = i;
                break;
            }
        }
        if (selected < 0 && count > 0) selected = 0;
    }
    availableLanguages->setCurrentIndex(selected);
}

QString OptionsDialog::languageFileOf(int index) const {
    // With no language file at all there is nothing to choose: the language stays what
    // the list fell back to ("English.ini"), so the texts take their English defaults.
    if (index < 0 || index >= availableLanguages->count()) return languageFile;
    const QString file = availableLanguages->itemData(index).toString();
    return file.isEmpty() ? availableLanguages->itemText(index) + QStringLiteral(".ini") : file;
}

void OptionsDialog::optToFile_Click() {
    snapshotPath->setEnabled(true);
    snapshotsBrowse->setEnabled(true);
    cmbWallpaperType->setEnabled(false);
}

void OptionsDialog::optToClipboard_Click() {
    snapshotPath->setEnabled(false);
    snapshotsBrowse->setEnabled(false);
    cmbWallpaperType->setEnabled(false);
}

void OptionsDialog::optToDesktop_Click() {
    snapshotPath->setEnabled(false);
    snapshotsBrowse->setEnabled(false);
    cmbWallpaperType->setEnabled(true);
}

void OptionsDialog::snapshotsBrowse_Click() {
    if (!FolderBrowse1) return;
    HandlerScope scope(this);
    // The dialog takes no input while the picker is up, and is usable again whatever
    // the picker did.
    struct Reenable {
        OptionsDialog* d;
        ~Reenable() {
            d->setEnabled(true);
            d->activateWindow();
            d->setFocus();
        }
    };
    setEnabled(false);
    Reenable reenable{this};
    if (FolderBrowse1->Browse()) snapshotPath->setText(FolderBrowse1->FullName());
}

void OptionsDialog::CancelButton_Click() {
    HandlerScope scope(this);
    unload();
}

void OptionsDialog::reject() { CancelButton_Click(); }

void OptionsDialog::showEvent(QShowEvent* event) {
    // Fonts and captions are final by now: the language may have changed the captions
    // since the controls were placed.
    for (QWidget* w : std::initializer_list<QWidget*>{languageLabel, optToFile, snapshotsBrowse, optToClipboard,
                                                      optToDesktop, chkOverlay, chkScreenSaver, chkAutoPlay,
                                                      OKButton, CancelButton})
        growToText(w);
    QDialog::showEvent(event);
}

void OptionsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    CancelButton_Click();
}

void OptionsDialog::OKButton_Click() {
    HandlerScope scope(this);

    ConfigValues v;
    v.languageFile = languageFileOf(availableLanguages->currentIndex());
    v.snapshotFolder = snapshotPath->text();
    v.useOverlay = static_cast<int16_t>(checkValue(chkOverlay));
    v.disableScreenSaver = static_cast<int16_t>(checkValue(chkScreenSaver));
    v.autoPlay = static_cast<int16_t>(checkValue(chkAutoPlay));
    v.wallpaperStyle = static_cast<int16_t>(cmbWallpaperType->currentIndex());
    v.snapshotTarget = optToFile->isChecked() ? 0 : optToClipboard->isChecked() ? 1 : 2;

    const bool restartNeeded = v.snapshotFolder != snapshotFolder ||
                               v.disableScreenSaver != disableScreenSaver ||
                               v.useOverlay != useOverlay || v.snapshotTarget != snapshotTarget;

    try {
        writeConfigurationFile(v);
    } catch (const RuntimeFailure& f) {
        // The old file is still whole: the user learns why the new options were not kept
        // and that the saved ones come back.
        sys().modal->MsgBox(QStringLiteral("The options could not be saved to %1 (%2). The file still "
                                           "holds the options saved before; they return with the "
                                           "next disc opening and the next start.")
                                .arg(configPath(), QString::fromStdString(f.description())),
                            vbOKOnly | vbExclamation, sys().process->AppTitle());
    }

    MainForm& video = MainForm::instance();
    video.SaveOptions();
    RegisterAutoPlay(v.autoPlay);
    hide();

    const bool playing = video.stage && video.stage->Playing();
    if (restartNeeded && playing) {
        const int answer =
            sys().modal->MsgBox(SetCaptionfromINI(QStringLiteral("037"),
                                                  QStringLiteral("The changes you have made require restarting "
                                                                 "the video. Do you want to restart?")),
                                vbYesNo | vbQuestion, sys().process->AppTitle());
        // Yes: the disc opening re-reads Config.cfg, which brings the new values in.
        if (answer == vbYes) video.PlayDVD(currentDrive + QStringLiteral("\\"));
        return;
    }

    languageFile = v.languageFile;
    snapshotFolder = v.snapshotFolder;
    disableScreenSaver = v.disableScreenSaver;
    useOverlay = v.useOverlay;
    wallpaperStyle = v.wallpaperStyle;
    autoPlay = v.autoPlay;
    snapshotTarget = v.snapshotTarget;
}

}  // namespace lv
