#pragma once
// Helpers shared by the tests of the options dialog, the language step, the menu
// commands, the About box and the AutoPlay registration.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"
#include "fakes/FakeEnv.h"
#include "platform/Files.h"

namespace lv::optionstest {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Destroys the windows whose unloading was deferred until their handler returned.
inline void flushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A language file in the application folder's Lang folder: "key=text" lines.
inline void writeLanguage(const fakes::FakeEnv& env, const QString& name, const QStringList& pairs) {
    QByteArray text = "[Language Pack]\r\n";
    for (const QString& p : pairs) text += p.toUtf8() + "\r\n";
    writeFile(env.appDir + QStringLiteral("/Lang/") + name, text);
}

// The seven settings in memory, as a start-up that read them leaves them.
inline void setSettings(const QString& lang, const QString& folder, int overlay, int saver, int target, int style,
                        int autoplay) {
    languageFile = lang;
    snapshotFolder = folder;
    useOverlay = static_cast<int16_t>(overlay);
    disableScreenSaver = static_cast<int16_t>(saver);
    snapshotTarget = static_cast<int16_t>(target);
    wallpaperStyle = static_cast<int16_t>(style);
    autoPlay = static_cast<int16_t>(autoplay);
}

// Empties the Lang folder of its language files.
inline void clearLanguages(const fakes::FakeEnv& env) {
    QDir lang(env.appDir + QStringLiteral("/Lang"));
    for (const QString& f : lang.entryList({QStringLiteral("*")}, QDir::Files)) lang.remove(f);
}

// The services these tests stand on, checked once so that a missing one reads as a
// skipped test, not as a fault of the dialog.
inline bool fileListWorks() {
    QTemporaryDir d;
    writeFile(d.filePath(QStringLiteral("a.ini")), "x");
    try {
        FileList l(QStringLiteral("*.ini"));
        l.setPath(d.path());
        return l.ListCount() == 1;
    } catch (...) {
        return false;
    }
}

inline bool languageLookupWorks(const fakes::FakeEnv& env) {
    const QString saved = languageFile;
    writeLanguage(env, QStringLiteral("Probe.ini"), {QStringLiteral("99=probe")});
    languageFile = QStringLiteral("Probe.ini");
    const bool works = SetCaptionfromINI(QStringLiteral("99"), QStringLiteral("default")) == QStringLiteral("probe");
    languageFile = saved;
    QFile::remove(env.appDir + QStringLiteral("/Lang/Probe.ini"));
    return works;
}

inline bool videoWindowWorks() { return MainForm::instance().stage != nullptr; }

#define LV_REQUIRE(cond, what) ASSERT_TRUE(cond) << what

}  // namespace lv::optionstest
