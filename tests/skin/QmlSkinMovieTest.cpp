// The QML skin player with the two real skins: commands, variables, sizes, failures,
// layout and the control's own context menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/Failure.h"
#include "platform/Services.h"
#include "skin/QmlSkinMovie.h"

namespace {

using lv::QmlSkinMovie;
using lv::SkinView;

// The macro has to expand to a string literal, because it is joined to the next literal at compile
// time. All paths built from this constant are therefore rooted in the source tree, whatever the
// working directory of the test run.
const QString kAppDir = QStringLiteral(LUMIVUE_SOURCE_DIR "/resources");

// One recorded call of the skin's command handler. The defaulted comparison lets whole vectors be
// compared, so a test checks number, order and content of the calls in one expectation.
struct Command {
    QString command;
    QString args;
    bool operator==(const Command&) const = default;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Command. The quotes make an empty argument visible in a failure message.
void PrintTo(const Command& c, std::ostream* os) {
    *os << '"' << c.command.toStdString() << "\" \"" << c.args.toStdString() << '"';
}

// Lets queued work (the skin's commands) run.
void settle() {
    // Work that runs in one pass may post more work, hence several passes. This does not wait for
    // time to go by, so a timer that is not yet due stays pending.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Owns a host form, one skin and a log of what the skin sent. Tests call load() first, since the
// helpers below reach through the skin pointer, which is null until then.
class SkinTest : public ::testing::Test {
protected:
    // Builds a fresh skin, shows it and lets the first events run. A second call in the same test
    // replaces the skin, so item pointers taken earlier become invalid, while the command log
    // keeps its old entries.
    void load(const QString& movieName, QSize size = {}) {
        skin = std::make_unique<QmlSkinMovie>(&form);
        // Registered before the movie is set, so commands sent while loading would be recorded
        // too.
        skin->onFSCommand([this](const QString& c, const QString& a) { commands.push_back({c, a}); });
        skin->setMovie(kAppDir + QStringLiteral("\\Resources\\") + movieName);
        // A default QSize is -1 by -1 and counts as empty. The design size is then read from the
        // movie, which is why this comes after setMovie: Player.swf gives 456 by 378, and the form
        // becomes 496 by 418.
        if (size.isEmpty())
            size = QSize(skin->GetVariable(QStringLiteral("_width")).toInt(),
                         skin->GetVariable(QStringLiteral("_height")).toInt());
        form.resize(size.width() + 40, size.height() + 40);
        skin->widget()->setGeometry(0, 0, size.width(), size.height());
        form.show();
        settle();
    }
    QQuickItem* root() const { return skin->view()->rootObject(); }
    // Searches the whole tree below the root by objectName. A miss is recorded as a failure but
    // still returns null and does not stop the test, so a caller that needs the item must check
    // it.
    QQuickItem* item(const QString& name) const {
        auto* found = root()->findChild<QQuickItem*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Widget position of a point given in the item's own coordinates.
    QPointF at(QQuickItem* target, QPointF local) const { return target->mapToScene(local); }
    // The middle is taken in the item's own coordinates and then mapped, so the root's scale and
    // offset are already included in the result.
    QPointF centre(QQuickItem* target) const {
        return at(target, QPointF(target->width() / 2, target->height() / 2));
    }
    // Delivers one event synchronously to the skin's widget; pos is in widget coordinates.
    // Commands that the skin queues in response still need settle() afterwards.
    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* w = skin->widget();
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        // Each event is 500 ms later than the one before, so two clicks in a row have presses 1000
        // ms apart and are not taken for a double click.
        e.setTimestamp(timestamp_ += 500);
        QApplication::sendEvent(w, &e);
    }
    void press(QPointF pos, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, pos, b, b);
    }
    // Qt separates the button that caused an event from those still held. A move is caused by none
    // while the left one is down; a release names its button but reports none held.
    void move(QPointF pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF pos, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
    }
    // Press and release on their own do not settle, which lets a test look at the state between
    // them; a full click does.
    void click(QPointF pos) {
        press(pos);
        release(pos);
        settle();
    }
    // Accepts that no menu has been opened yet. Settling afterwards lets the popup finish closing
    // before the next input is sent.
    void closeMenu() {
        if (QMenu* m = skin->view()->lastMenu()) m->close();
        settle();
    }

    // Declared before the skin so that it is destroyed after it: the skin's widget is a child of
    // this form.
    QWidget form;
    std::unique_ptr<QmlSkinMovie> skin;
    std::vector<Command> commands;
    ulong timestamp_ = 1000;
};

// ---------------------------------------------------------------------------------------
// Commands

struct ButtonCase {
    // Looked up as the QML objectName.
    const char* objectName;
    // Compared exactly, both with the button's command property and with the word that arrives at
    // the handler.
    const char* command;
};

// Shared by two tests: one clicks each entry, the other checks that the bar holds these words and
// no more. A new button needs a row here. Spelling counts, including the space inside "ID_FS
// _about".
const ButtonCase kBarButtons[] = {
    {"btn_drag", "ID_FS_drag"},     {"btn_power", "power"},       {"btn_drivers", "drivers"},
    {"btn_volUp", "vol+"},          {"btn_volDown", "vol-"},      {"btn_play", "play"},
    {"btn_rewind", "rewind"},       {"btn_mini", "ID_FS_mini"},   {"btn_ff", "ff"},
    {"btn_stop", "stop"},           {"btn_pause", "pause"},       {"btn_mute", "mute"},
    {"btn_about", "ID_FS _about"},  {"btn_option", "option"},     {"btn_snapshot", "snapshot"},
    {"btn_open", "open"},           {"btn_fullscreen", "fullscreen"}, {"btn_navUp", "navup"},
    {"btn_navDown", "navdown"},     {"btn_navRight", "navright"}, {"btn_navLeft", "navleft"},
    {"btn_enter", "enter"},         {"btn_exit", "ID_FS_exit"},
};

TEST_F(SkinTest, EveryBarButtonSendsItsWordOnceWithNoArgument) {
    load(QStringLiteral("GUI.swf"));
    for (const ButtonCase& c : kBarButtons) {
        SCOPED_TRACE(c.objectName);
        QQuickItem* button = item(QString::fromLatin1(c.objectName));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("command").toString(), QString::fromLatin1(c.command));
        // Emptied for each button, so the comparison below fails on a missing word as well as on a
        // repeated one.
        commands.clear();
        click(centre(button));
        EXPECT_EQ(commands, (std::vector<Command>{{QString::fromLatin1(c.command), QString()}}));
    }
}

// Both lists are sorted before comparing, so order is irrelevant but duplicates are not: a second
// button sending "play" would make the found list one entry longer.
TEST_F(SkinTest, BarHasNoButtonBeyondTheVocabulary) {
    load(QStringLiteral("GUI.swf"));
    QStringList words;
    // Asks for QObject and not QQuickItem, so non-visual objects with the prefix are counted as
    // well.
    for (QObject* o : root()->findChildren<QObject*>()) {
        if (o->objectName().startsWith(QLatin1String("btn_"))) words << o->property("command").toString();
    }
    QStringList expected;
    for (const ButtonCase& c : kBarButtons) expected << QString::fromLatin1(c.command);
    words.sort();
    expected.sort();
    EXPECT_EQ(words, expected);
}

TEST_F(SkinTest, ButtonsStillHitWhenTheSkinIsScaled) {
    // Twice the design size of 800 by 100 in both directions, hence the factor 2.0. The click
    // point is mapped through the same scale, so it lands on the enlarged button.
    load(QStringLiteral("GUI.swf"), QSize(1600, 200));
    EXPECT_DOUBLE_EQ(root()->scale(), 2.0);
    click(centre(item(QStringLiteral("btn_play"))));
    EXPECT_EQ(commands, (std::vector<Command>{{QStringLiteral("play"), QString()}}));
}

TEST_F(SkinTest, PressOnTheTitleStripStartsADrag) {
    load(QStringLiteral("Player.swf"));
    press(centre(item(QStringLiteral("btn_drag"))));
    settle();
    // Checked before the release: the drag word has to be sent on the press, while the button is
    // still held.
    EXPECT_EQ(commands, (std::vector<Command>{{QStringLiteral("ID_FS_drag"), QString()}}));
    release(centre(item(QStringLiteral("btn_drag"))));
}

TEST_F(SkinTest, KnobReleaseSendsThePercentageWithADecimalPoint) {
    // German writes 42,5 with a comma. With it as the default locale, a percentage formatted by
    // locale would differ from the expected "42.5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    load(QStringLiteral("Player.swf"));
    QQuickItem* knob = item(QStringLiteral("btn_knob"));
    ASSERT_NE(knob, nullptr);
    const double y = knob->height() / 2;
    struct Case {
        // Divided by the track's width this gives the percentage: 0.425 of the width is 42.5 and
        // half is a plain "50". Five units past either end is held to "100" or "0".
        double releaseX;  // in the knob track's coordinates
        const char* args;
    } cases[] = {
        {knob->width() * 0.425, "42.5"},
        {knob->width() / 2, "50"},
        {knob->width() + 5, "100"},
        {-5, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        commands.clear();
        // The press at 10 percent and the first move to 30 percent both differ from the release
        // points, so the number sent has to come from where the knob is let go.
        press(at(knob, QPointF(knob->width() * 0.1, y)));
        move(at(knob, QPointF(knob->width() * 0.3, y)));
        move(at(knob, QPointF(c.releaseX, y)));
        settle();
        EXPECT_TRUE(commands.empty()) << "nothing is sent while the knob is held";
        release(at(knob, QPointF(c.releaseX, y)));
        settle();
        EXPECT_EQ(commands, (std::vector<Command>{{QStringLiteral("IDC_FS_KnobReleased"),
                                                   QString::fromLatin1(c.args)}}));
    }
    // The default locale is shared by the whole process; without this, later tests would run with
    // German number formats.
    QLocale::setDefault(QLocale::c());
}

TEST_F(SkinTest, HandlerFailureStaysAtTheBoundary) {
    load(QStringLiteral("GUI.swf"));
    int calls = 0;
    // Counts before throwing. The second click shows that the handler is still called after a
    // failure, and an exception leaving the event delivery would end the test.
    skin->onFSCommand([&](const QString&, const QString&) {
        ++calls;
        throw lv::RuntimeFailure(lv::failure::InvalidProcedureCall, "handler failed");
    });
    click(centre(item(QStringLiteral("btn_stop"))));
    click(centre(item(QStringLiteral("btn_stop"))));
    EXPECT_EQ(calls, 2);
}

// ---------------------------------------------------------------------------------------
// Variables and sizes

TEST_F(SkinTest, StageSizeIsTheSkinsDesignSize) {
    struct Case {
        const char* movie;
        const char* width;
        const char* height;
    } cases[] = {{"Player.swf", "456", "378"}, {"GUI.swf", "800", "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        load(QString::fromLatin1(c.movie), QSize(1000, 900));  // scaled: still the design size
        EXPECT_EQ(skin->GetVariable(QStringLiteral("_width")), QString::fromLatin1(c.width));
        EXPECT_EQ(skin->GetVariable(QStringLiteral("_height")), QString::fromLatin1(c.height));
        // The stage size is read-only for callers: the write raises no failure, and the next read
        // still gives the design size.
        skin->SetVariable(QStringLiteral("_width"), QStringLiteral("12"));
        EXPECT_EQ(skin->GetVariable(QStringLiteral("_width")), QString::fromLatin1(c.width));
    }
}

// A written value must read back unchanged even when the skin has no such object or property.
// Where a property is named, the value must also have reached the skin.
TEST_F(SkinTest, VariablesReadBackAsWritten) {
    struct Case {
        const char* movie;
        const char* variable;
        const char* object;    // the skin object that must hold it, or nullptr when none does
        // Null means that reading back is the whole check. With a property but no object, as for
        // "filename", the property is looked for on the root.
        const char* property;
    } cases[] = {
        {"Player.swf", "_root.filename", nullptr, "filename"},
        {"Player.swf", "_root.KnobPosition", nullptr, "knobPosition"},
        {"Player.swf", "_root.noSuchVariable", nullptr, nullptr},
        {"Player.swf", "_level0.noSuchObject.text", nullptr, nullptr},
        {"GUI.swf", "_level0.dvdName.text", "dvdName", "text"},
        {"GUI.swf", "_level0.timeElapsed1.text", "timeElapsed1", "text"},
        {"GUI.swf", "_level0.volumeText1.text", "volumeText1", "text"},
        {"GUI.swf", "_level0.volumeText2.text", "volumeText2", "text"},
        {"GUI.swf", "_level0.dvdName.noSuchProperty", nullptr, nullptr},
        {"GUI.swf", "_level0.nobody.text", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        load(QString::fromLatin1(c.movie));
        const QString name = QString::fromLatin1(c.variable);
        // The comma, the angle brackets and the quotes would show up if the text were converted as
        // a number, treated as markup or escaped on its way.
        const QString value = QStringLiteral("Wert 1,5 <Bitte> \"x\"");
        skin->SetVariable(name, value);
        EXPECT_EQ(skin->GetVariable(name), value);
        if (c.property) {
            QObject* holder = c.object ? static_cast<QObject*>(item(QString::fromLatin1(c.object))) : root();
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->property(c.property).toString(), value) << "the skin shows it";
        }
        // Clearing counts as a write: "_root.filename" must then read as empty and not return to
        // the text it has when unwritten.
        skin->SetVariable(name, QString());
        EXPECT_EQ(skin->GetVariable(name), QString());
    }
}

// The file name has initial text of its own. An unknown name, an empty name and a bare "_root."
// prefix all read as empty without a failure.
TEST_F(SkinTest, UnwrittenVariables) {
    load(QStringLiteral("Player.swf"));
    EXPECT_EQ(skin->GetVariable(QStringLiteral("_root.filename")), QStringLiteral("Lumivue"));
    EXPECT_EQ(skin->GetVariable(QStringLiteral("_root.neverWritten")), QString());
    EXPECT_EQ(skin->GetVariable(QString()), QString());
    EXPECT_EQ(skin->GetVariable(QStringLiteral("_root.")), QString());
}

TEST_F(SkinTest, KnobShowsRegionalAndOddPositions) {
    load(QStringLiteral("Player.swf"));
    QQuickItem* knob = item(QStringLiteral("btn_knob"));
    ASSERT_NE(knob, nullptr);
    struct Case {
        const char* written;
        // Comma and point are both accepted as decimal sign, and surrounding blanks are ignored.
        // Values are held between 0 and 100, so "-3" shows 0 and "250" shows 100; text that is no
        // number shows 0.
        double shown;
    } cases[] = {
        {"42,5", 42.5}, {"42.5", 42.5}, {"100", 100}, {"0", 0},     {"1,5E-05", 1.5e-5},
        {"-3", 0},      {"250", 100},   {"abc", 0},   {"", 0},      {" 7,25 ", 7.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        skin->SetVariable(QStringLiteral("_root.KnobPosition"), QString::fromLatin1(c.written));
        // Read without settling, so the knob must follow the write at once. The tolerance is far
        // below 1.5e-5, so that case cannot pass by showing 0.
        EXPECT_NEAR(knob->property("shownPercent").toDouble(), c.shown, 1e-9);
    }
}

// ---------------------------------------------------------------------------------------
// Loading

TEST_F(SkinTest, MoviePathForms) {
    // Mixed separators, forward slashes throughout, and backslashes throughout must all lead to
    // the same folder.
    struct Case {
        QString path;
        const char* width;
    } cases[] = {
        {kAppDir + QStringLiteral("\\Resources\\GUI.swf"), "800"},
        {kAppDir + QStringLiteral("/Resources/Player.swf"), "456"},
        {QString(kAppDir).replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral("\\Resources\\GUI.swf"), "800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QmlSkinMovie movie(&form);
        movie.setMovie(c.path);
        // The path is returned as it was given, with its separators not normalised.
        EXPECT_EQ(movie.Movie(), c.path);
        EXPECT_EQ(movie.GetVariable(QStringLiteral("_width")), QString::fromLatin1(c.width));
    }
}

TEST_F(SkinTest, ASkinThatCannotBeLoadedFailsNamingItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("Resources")));
    // The file is closed when the lambda returns, so its content is complete before a skin is
    // loaded from it. A failed assertion in here leaves just the lambda.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("Resources/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("Broken.qml"), "import QtQuick\nRectangle { width: 10; height: \n");
    // This is valid QML, but a QtObject has no size and cannot be drawn, so it cannot serve as the
    // root of a skin.
    write(QStringLiteral("Window.qml"), "import QtQml\nQtObject { }\n");
    struct Case {
        const char* movie;
        const char* named;
    } cases[] = {
        {"Missing.swf", "Missing.qml"},
        {"Broken.swf", "Broken.qml"},
        {"Window.swf", "Window.qml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        QmlSkinMovie movie(&form);
        try {
            movie.setMovie(dir.path() + QStringLiteral("\\Resources\\") + QString::fromLatin1(c.movie));
            // Reached when setMovie returns normally, which would mean the bad skin was accepted.
            ADD_FAILURE() << "no failure";
        } catch (const lv::RuntimeFailure& f) {
            EXPECT_NE(f.description().find(c.named), std::string::npos) << f.description();
            EXPECT_NE(f.number(), 0);
        }
        // A failed load must not leave the rejected path behind as the current movie.
        EXPECT_EQ(movie.Movie(), QString());
    }
}

// ---------------------------------------------------------------------------------------
// The control's window and settings

class RecordingWindowing : public lv::IWindowing {
public:
    // Kept in call order. The name is copied into a std::string, so it does not depend on the
    // caller's buffer; the widget pointer is for comparison.
    std::vector<std::pair<QWidget*, std::string>> classNames;
    lv::HWND HandleOf(QWidget*) override { return 0; }
    QWidget* WidgetOf(lv::HWND) override { return nullptr; }
    // The one call that is recorded; the other overrides are inert and return zero or null.
    void SetClassName(QWidget* w, const char* name) override { classNames.emplace_back(w, name); }
    lv::HWND GetWindow(lv::HWND, uint32_t) override { return 0; }
    int GetClassNameA(lv::HWND, char*, int) override { return 0; }
    intptr_t SetWindowLongA(lv::HWND, int, intptr_t) override { return 0; }
    lv::LRESULT CallWindowProcA(intptr_t, lv::HWND, uint32_t, lv::WPARAM, lv::LPARAM) override { return 0; }
    int ReleaseCapture() override { return 0; }
    lv::LRESULT SendMessageA(lv::HWND, uint32_t, lv::WPARAM, lv::LPARAM) override { return 0; }
};

TEST_F(SkinTest, TheControlIsANativeChildWindowWithTheFlashClassName) {
    RecordingWindowing windowing;
    const lv::Services saved = lv::sys();
    lv::Services s = saved;
    // Just this service is exchanged; the copy keeps the others as they were. It is installed
    // before the control is built, because the class name is expected right after construction.
    s.windowing = &windowing;
    lv::installServices(s);
    {
        // The inner scope destroys this control while the recording service is still installed and
        // alive.
        QmlSkinMovie movie(&form);
        EXPECT_EQ(movie.widget()->parentWidget(), &form);
        EXPECT_TRUE(movie.widget()->testAttribute(Qt::WA_NativeWindow));
        EXPECT_NE(qobject_cast<QQuickWidget*>(movie.widget()), nullptr);
        ASSERT_EQ(windowing.classNames.size(), 1u);
        EXPECT_EQ(windowing.classNames[0].first, movie.widget());
        EXPECT_EQ(windowing.classNames[0].second, "MacromediaFlashPlayerActiveX");
    }
    lv::installServices(saved);
    QmlSkinMovie unregistered(&form);  // no windowing installed: nothing to register with
    EXPECT_NE(unregistered.widget(), nullptr);
}

TEST_F(SkinTest, ScaleAndAlignment) {
    struct Case {
        const char* salign;
        const char* scale;
        QSize widget;
        // The factor is the smaller of width/800 and height/100, and spare room is split evenly.
        // 1000 by 100 keeps 1.0 and leaves 200, so x is 100; 400 by 100 gives 0.5 and a height of
        // 50, so y is 25. "L" sets x to 0 but leaves the vertical centring: NoScale in 1000 by 200
        // gives y 50.
        double expectScale, expectX, expectY;
    } cases[] = {
        {"", "ShowAll", {800, 100}, 1.0, 0, 0},
        {"", "ShowAll", {1000, 100}, 1.0, 100, 0},
        {"L", "ShowAll", {1000, 100}, 1.0, 0, 0},
        {"", "ShowAll", {400, 100}, 0.5, 0, 25},
        {"L", "NoScale", {1000, 200}, 1.0, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.salign) + "/" + c.scale);
        load(QStringLiteral("GUI.swf"), c.widget);
        // Set after loading and checked without settling, so a changed setting has to lay out the
        // loaded skin again immediately.
        skin->setSetting(QStringLiteral("SAlign"), QString::fromLatin1(c.salign));
        skin->setSetting(QStringLiteral("Scale"), QString::fromLatin1(c.scale));
        EXPECT_DOUBLE_EQ(root()->scale(), c.expectScale);
        EXPECT_DOUBLE_EQ(root()->x(), c.expectX);
        EXPECT_DOUBLE_EQ(root()->y(), c.expectY);
    }
}

// Settings work before a movie is loaded. The two defaults are read first, because the loop
// overwrites "Menu"; values such as "v-Quality" show that the text is stored without being
// validated.
TEST_F(SkinTest, SettingsAreKept) {
    QmlSkinMovie movie(&form);
    EXPECT_EQ(movie.setting(QStringLiteral("Scale")), QStringLiteral("ShowAll"));
    EXPECT_EQ(movie.setting(QStringLiteral("Menu")), QStringLiteral("-1"));
    for (const char* name : {"WMode", "Play", "Loop", "Quality", "AllowNetworking", "AllowFullScreen", "Menu", "SAlign"}) {
        movie.setSetting(QString::fromLatin1(name), QStringLiteral("v-") + QString::fromLatin1(name));
        EXPECT_EQ(movie.setting(QString::fromLatin1(name)), QStringLiteral("v-") + QString::fromLatin1(name));
    }
}

// ---------------------------------------------------------------------------------------
// Context menu

QStringList menuTexts(QMenu* menu) {
    // Separators are left out, so the lists compare by the visible entries alone.
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

TEST_F(SkinTest, RightPressAndMenuKeyOpenTheMenuTheContextMenuEventDoesNot) {
    load(QStringLiteral("Player.swf"));
    SkinView* view = skin->view();
    int shown = 0;
    // The view is also the context object, so the connection ends with it.
    QObject::connect(view, &SkinView::contextMenuShown, view, [&](QMenu*) { ++shown; });
    const QPointF p = centre(item(QStringLiteral("btn_drag")));

    // A right click commonly brings a context menu event as well as the press. Reacting to both
    // would open the menu twice, so neither the mouse nor the keyboard form of the event may open
    // one.
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, p.toPoint(), view->mapToGlobal(p.toPoint()));
    QApplication::sendEvent(view, &mouseMenu);
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, p.toPoint(), view->mapToGlobal(p.toPoint()));
    QApplication::sendEvent(view, &keyMenu);
    settle();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(view->lastMenu(), nullptr);

    press(p, Qt::RightButton);
    release(p, Qt::RightButton);
    settle();
    EXPECT_EQ(shown, 1);
    ASSERT_NE(view->lastMenu(), nullptr);
    EXPECT_TRUE(view->lastMenu()->isVisible());
    EXPECT_TRUE(commands.empty()) << "the right press does not reach the skin";
    closeMenu();

    QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QApplication::sendEvent(view, &menuKey);
    settle();
    EXPECT_EQ(shown, 2);
    ASSERT_NE(view->lastMenu(), nullptr);
    EXPECT_TRUE(view->lastMenu()->isVisible());
    closeMenu();

    // A key other than the menu key must leave the count at 2.
    QKeyEvent otherKey(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(view, &otherKey);
    settle();
    EXPECT_EQ(shown, 2);
}

TEST_F(SkinTest, MenuSettingOffLeavesOnlyTheAboutItem) {
    load(QStringLiteral("GUI.swf"));
    const QPointF p(5, 5);
    press(p, Qt::RightButton);
    release(p, Qt::RightButton);
    ASSERT_NE(skin->view()->lastMenu(), nullptr);
    // Taken before the menu is closed, as the texts are read from its live actions. The menu is
    // already there without settling, so it has to be created while the press or release is being
    // delivered.
    const QStringList full = menuTexts(skin->view()->lastMenu());
    EXPECT_TRUE(full.contains(QStringLiteral("Zoom In")));
    EXPECT_TRUE(full.contains(QStringLiteral("Show All")));
    closeMenu();

    // The default is "-1"; "0" switches the full menu off. The right press still opens a menu,
    // reduced to one entry.
    skin->setSetting(QStringLiteral("Menu"), QStringLiteral("0"));
    press(p, Qt::RightButton);
    release(p, Qt::RightButton);
    ASSERT_NE(skin->view()->lastMenu(), nullptr);
    const QStringList reduced = menuTexts(skin->view()->lastMenu());
    EXPECT_LT(reduced.size(), full.size());
    EXPECT_EQ(reduced, QStringList{QStringLiteral("About Lumivue Skin Player...")});
    closeMenu();
}

TEST_F(SkinTest, ZoomFromTheMenuAndBackToShowAll) {
    load(QStringLiteral("Player.swf"));
    // Opens the menu, triggers the entry with the given text and closes it again. A failed
    // assertion leaves just the lambda, and a text that matches no entry triggers nothing, so the
    // checks after each call are what show the effect.
    auto choose = [&](const QString& text) {
        press(QPointF(5, 5), Qt::RightButton);
        release(QPointF(5, 5), Qt::RightButton);
        QMenu* menu = skin->view()->lastMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == text) a->trigger();
        closeMenu();
    };
    choose(QStringLiteral("Zoom In"));
    // Checked after the menu has closed. The size of a zoom step is left open; it just has to
    // exceed the 1.0 that loading at design size gives.
    EXPECT_GT(root()->scale(), 1.0);
    choose(QStringLiteral("Show All"));
    EXPECT_DOUBLE_EQ(root()->scale(), 1.0);
    // Show All must undo the offset as well as the factor.
    EXPECT_DOUBLE_EQ(root()->x(), 0.0);
}

}  // namespace
