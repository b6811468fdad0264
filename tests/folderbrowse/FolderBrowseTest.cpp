// The control's properties, their persistence, its errors and its size rule.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "folderbrowse/FolderBrowse.h"

using namespace lv;

namespace {

// Drives the control through its properties and its stored form, without opening a picker. The
// table of expected names, start values and settable flags feeds several tests, so a change to the
// control's interface has to be made there too. Values reach the control in two ways: LetProperty
// and the setters refuse the result properties and record a change notification for the others,
// while loading from a bag also fills result properties and notifies nothing. Saving goes the
// opposite way and leaves out what equals its default. The fixture resets the shell hooks and
// services around each test and supplies the parent widget.
struct Expected {
    const char* name;
    QVariant value;
    bool settable;
};

// The order counts: the names are compared as a list with PropertyNames, so an entry in the wrong
// place fails even when its value is right.
const std::vector<Expected>& defaults() {
    static const std::vector<Expected> all = {
        {"Enabled", true, true},
        {"FolderName", QString(), false},
        {"FileName", QString(), false},
        {"FullName", QString(), false},
        {"DisplayName", QString(), false},
        {"FileReadOnly", false, false},
        {"FileHidden", false, false},
        {"FileSystem", false, false},
        {"FileCompressed", false, false},
        {"FileArchived", false, false},
        {"StartDirectory", QString(), true},
        {"Caption", QStringLiteral("Folder Browser"), true},
        {"OnlyFileSystemDirectories", false, true},
        {"DontGoBelowDomain", true, true},
        {"AllowEditBox", false, true},
        {"ValidateSelection", true, true},
        {"UseNewUI", false, true},
        {"BrowseForComputer", false, true},
        {"BrowseForPrinter", false, true},
        {"IncludeFiles", false, true},
    };
    return all;
}

// Reads through GetProperty, so it checks the lookup by name as well as the values.
void expectDefaults(const FolderBrowse& c) {
    for (const Expected& e : defaults())
        EXPECT_EQ(c.GetProperty(QString::fromLatin1(e.name)), e.value) << e.name;
}

// Returns 0 when f ends normally, which keeps "did not fail" apart from the failure numbers the
// tests expect. Exceptions of other types pass through and fail the test.
int failureNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeFailure& failure) {
        return failure.number();
    }
    return 0;
}

class FolderBrowseTest : public ::testing::Test {
protected:
    // Declared before holder, so hooks and services are reset before a widget exists and are put
    // back after holder is gone.
    test::ShellScope scope;
    QWidget holder;
};

}  // namespace

TEST_F(FolderBrowseTest, NewInstanceHoldsTheDefaultsInInterfaceOrder) {
    FolderBrowse c(&holder);
    expectDefaults(c);
    EXPECT_TRUE(c.Enabled());
    EXPECT_EQ(c.Caption(), "Folder Browser");
    EXPECT_TRUE(c.DontGoBelowDomain());
    EXPECT_TRUE(c.ValidateSelection());
    EXPECT_TRUE(c.UserMode());
    QStringList names;
    for (const Expected& e : defaults()) names << QString::fromLatin1(e.name);
    EXPECT_EQ(FolderBrowse::PropertyNames(), names);
    EXPECT_TRUE(c.changedProperties().isEmpty());
}

TEST_F(FolderBrowseTest, AnEmptyBagLoadsTheDefaultsAndNotifiesNothing) {
    // Start from an instance whose values all differ, then load a bag without keys.
    PropertyBag odd;
    odd.WriteProperty("Enabled", false);
    odd.WriteProperty("FullName", "/somewhere");
    // An empty caption differs from the default "Folder Browser", so the later load has something
    // to undo here too.
    odd.WriteProperty("Caption", "");
    odd.WriteProperty("IncludeFiles", true);
    std::unique_ptr<UserControl> c(LoadUserControl(FolderBrowse::ClassName, odd, &holder, true));
    // Shows that the load took effect, without which the return to the defaults would prove
    // nothing. FullName refuses a set, but the bag can fill it.
    ASSERT_EQ(c->GetProperty("FullName"), "/somewhere");
    PropertyBag empty;
    c->hostReadProperties(empty);
    expectDefaults(static_cast<FolderBrowse&>(*c));
    EXPECT_TRUE(c->changedProperties().isEmpty());
}

TEST_F(FolderBrowseTest, SavingTheDefaultsWritesNoneOfTheKeys) {
    FolderBrowse c(&holder);
    const PropertyBag bag = SaveUserControl(c);
    EXPECT_TRUE(bag.keys().isEmpty());
    ASSERT_TRUE(bag.extent.has_value());
    // The extent is in himetric: 390 twips * 2540 / 1440 gives 688. It is kept apart from the
    // keys, which is why keys() is empty although the text has two lines.
    EXPECT_EQ(*bag.extent, QSize(688, 688));
    EXPECT_EQ(bag.toText(), "_ExtentX = 688\n_ExtentY = 688\n");
    EXPECT_EQ(FolderBrowse::DefaultStoredText(), bag.toText());
}

TEST_F(FolderBrowseTest, AnEmptyCaptionIsSavedAsAnEmptyText) {
    FolderBrowse c(&holder);
    c.setCaption("");
    const PropertyBag bag = SaveUserControl(c);
    EXPECT_EQ(bag.keys(), QStringList{"Caption"});
    // The default passed here is the real one, so getting "" back proves that the key is stored; a
    // missing key would read as "Folder Browser".
    EXPECT_EQ(bag.ReadProperty("Caption", "Folder Browser"), QString(""));
    EXPECT_TRUE(bag.toText().contains("Caption = \"\"\n"));
    std::unique_ptr<FolderBrowse> back(FolderBrowse::FromStoredText(bag.toText(), &holder));
    EXPECT_EQ(back->Caption(), "");
}

TEST_F(FolderBrowseTest, TheOptionsDialogsStoredInstanceLoadsAsDefaultsAtItsSize) {
    std::unique_ptr<FolderBrowse> c(
        FolderBrowse::FromStoredText(FolderBrowse::DefaultStoredText(), &holder));
    expectDefaults(*c);
    EXPECT_EQ(c->Width(), 390);
    EXPECT_EQ(c->Height(), 390);
    EXPECT_TRUE(c->changedProperties().isEmpty());
}

TEST_F(FolderBrowseTest, ResultPropertiesRefuseEverySet) {
    for (bool userMode : {true, false}) {
        FolderBrowse c(&holder, userMode);
        // The number depends on the mode: 382 while the control runs for a user, 387 while it is
        // being designed.
        const int expected = userMode ? 382 : 387;
        for (const Expected& e : defaults()) {
            if (e.settable) continue;
            const QString name = QString::fromLatin1(e.name);
            // Differs from the start value, false or empty, so the comparison after the refused
            // set would reveal a value that was stored all the same.
            const QVariant other = e.value.typeId() == QMetaType::Bool ? QVariant(true) : QVariant("/x");
            EXPECT_EQ(failureNumber([&] { c.LetProperty(name, other); }), expected) << e.name;
            EXPECT_EQ(c.GetProperty(name), e.value) << e.name;
        }
        EXPECT_EQ(failureNumber([&] { c.setFullName("/tmp"); }), expected);
        EXPECT_EQ(failureNumber([&] { c.setFileHidden(true); }), expected);
        EXPECT_EQ(c.FullName(), "");
        EXPECT_TRUE(c.changedProperties().isEmpty());
    }
    try {
        FolderBrowse c(&holder, true);
        c.setFullName("/tmp");
        FAIL();
    } catch (const RuntimeFailure& f) {
        EXPECT_EQ(f.description(), "Set not supported at runtime");
    }
    try {
        FolderBrowse c(&holder, false);
        c.setDisplayName("x");
        FAIL();
    } catch (const RuntimeFailure& f) {
        EXPECT_EQ(f.description(), "Set not permitted");
    }
}

TEST_F(FolderBrowseTest, SettablePropertiesStoreAsGivenAndNotifyTheirOwnNameEvenWhenUnchanged) {
    FolderBrowse c(&holder);
    for (const Expected& e : defaults()) {
        if (!e.settable) continue;
        const QString name = QString::fromLatin1(e.name);
        // Notifications pile up in a list, so it is emptied for each property to leave just the
        // one from the next set.
        c.clearChangedProperties();
        c.LetProperty(name, e.value);  // the value it holds already
        EXPECT_EQ(c.changedProperties(), QStringList{name});
        // Booleans are flipped. Texts get outer blanks and quotes, which would come back changed
        // if a setter trimmed or escaped them.
        const QVariant other = e.value.typeId() == QMetaType::Bool ? QVariant(!e.value.toBool())
                                                                   : QVariant("  odd \"text\"  ");
        c.LetProperty(name, other);
        EXPECT_EQ(c.GetProperty(name), other) << e.name;
    }
    c.clearChangedProperties();
    c.setEnabled(false);
    c.setStartDirectory("");
    c.setIncludeFiles(true);
    EXPECT_EQ(c.changedProperties(), (QStringList{"Enabled", "StartDirectory", "IncludeFiles"}));
    // 438 is the failure for a name the control does not have, distinct from the 382 and 387 of a
    // known but read-only property.
    EXPECT_EQ(failureNumber([&] { c.LetProperty("NoSuchThing", 1); }), 438);
}

TEST_F(FolderBrowseTest, ABagWithFullNameIsReadUntilTheNextBrowse) {
    std::unique_ptr<FolderBrowse> c(
        FolderBrowse::FromStoredText("_ExtentX = 688\n_ExtentY = 688\nFullName = \"/data/pics\"\n", &holder));
    EXPECT_EQ(c->FullName(), "/data/pics");
    // The replacement stands in for the dialog, and its null result counts as a cancel. Browse
    // then returns false and drops the path that came from the bag.
    shellTestHooks().browseReplacement = [](BROWSEINFOA&) -> LPITEMIDLIST { return nullptr; };
    EXPECT_FALSE(c->Browse());
    EXPECT_EQ(c->FullName(), "");
}

TEST_F(FolderBrowseTest, AStoredValueThatIsNotBooleanEndsTheLoadWithTypeMismatch) {
    FolderBrowse c(&holder);
    // Parsing accepts the unquoted word maybe as a text; the mismatch arises when the control
    // converts FileHidden to a Boolean. A failed load is not rolled back, so values read before
    // that point stay.
    PropertyBag bag = PropertyBag::fromText("FullName = \"/a\"\nFileHidden = maybe\nCaption = \"late\"\n");
    EXPECT_EQ(failureNumber([&] { c.hostReadProperties(bag); }), 13);
    EXPECT_EQ(c.FullName(), "/a");            // loaded before the bad key
    EXPECT_EQ(c.Caption(), "Folder Browser"); // after it: not reached
    // Stored Booleans in their written forms.
    PropertyBag good = PropertyBag::fromText("Enabled = 0\nUseNewUI = -1\nIncludeFiles = True\n");
    // The same control loads again after the failed attempt, now with 0, -1 and True as Boolean
    // spellings.
    c.hostReadProperties(good);
    EXPECT_FALSE(c.Enabled());
    EXPECT_TRUE(c.UseNewUI());
    EXPECT_TRUE(c.IncludeFiles());
}

TEST_F(FolderBrowseTest, ValuesSurviveTheStoredTextForm) {
    FolderBrowse c(&holder);
    c.setCaption("Pick \"one\"\nsecond line");
    c.setStartDirectory("/home/a b/ü");
    c.setEnabled(false);
    c.setValidateSelection(false);
    c.setBrowseForPrinter(true);
    PropertyBag stored = SaveUserControl(c);
    // Added by hand because c never browsed and its FileName is empty. That is also why the loop
    // below skips this name: the two controls differ there on purpose.
    stored.WriteProperty("FileName", "x");  // a result value the bag may hold
    std::unique_ptr<FolderBrowse> back(FolderBrowse::FromStoredText(stored.toText(), &holder));
    for (const QString& name : FolderBrowse::PropertyNames())
        if (name != "FileName") {
            EXPECT_EQ(back->GetProperty(name), c.GetProperty(name)) << name.toStdString();
        }
    EXPECT_EQ(back->FileName(), "x");
    EXPECT_EQ(failureNumber([] { PropertyBag::fromText("Caption = \"open"); }), 13);
}

TEST_F(FolderBrowseTest, TheSizeRuleKeepsA390TwipSquare) {
    FolderBrowse c(&holder);
    c.hostResize(1000, 200);
    EXPECT_EQ(c.Width(), 390);
    EXPECT_EQ(c.Height(), 390);
    // 390 twips at 15 twips to the pixel make 26 pixels.
    EXPECT_EQ(c.window()->size(), QSize(26, 26));
    // Too small a width is corrected as well, so the rule holds for a single dimension and not
    // just for a resize by the host.
    c.setWidth(5);
    EXPECT_EQ(c.Width(), 390);
}

TEST_F(FolderBrowseTest, TheClassIsMadeByNameWithItsSettingsAndTypeInformation) {
    std::unique_ptr<UserControl> c(CreateUserControl("Cinevard.FolderBrowse", &holder, false));
    ASSERT_NE(dynamic_cast<FolderBrowse*>(c.get()), nullptr);
    EXPECT_FALSE(c->UserMode());
    EXPECT_EQ(c->Width(), 390);
    // 429 is the failure for a class name that is not registered.
    EXPECT_EQ(failureNumber([&] { CreateUserControl("Cinevard.Nothing", &holder, true); }), 429);

    const ControlClassInfo* info = FindControlClass("Cinevard.FolderBrowse");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->invisibleAtRunTime);
    EXPECT_TRUE(info->alignable);
    EXPECT_EQ(info->propertyPages, QStringList{"BrowseProperties"});
    // The 20 properties of the table plus the Browse method, which sits at index 10.
    ASSERT_EQ(info->members.size(), 21u);
    EXPECT_EQ(info->members[10].name, "Browse");
    EXPECT_TRUE(info->members[10].isMethod);
    EXPECT_EQ(info->members[10].description, "Starts the File/Folder Browse Dialog");
    for (const Expected& e : defaults()) {
        const MemberDescription* m = info->member(QString::fromLatin1(e.name));
        ASSERT_NE(m, nullptr) << e.name;
        // The settable properties name the page that edits them; the result properties have an
        // empty page name.
        EXPECT_EQ(m->propertyPage, e.settable ? "BrowseProperties" : "") << e.name;
    }
    EXPECT_EQ(info->member("Enabled")->description,
              "Returns/sets a value that determines whether an object can respond to user-generated events.");
    EXPECT_EQ(info->member("ValidateSelection")->description, "Insist on valid edit box result (or CANCEL)");
    EXPECT_EQ(info->member("UseNewUI")->description,
              "Setting this flag provides the user with a larger dialog box that can be resized.  It has "
              "several new capabilities including: dialog box, reordering, context menus, new folders, "
              "drag and drop capability within the delete, and other context menu commands.");
}

TEST_F(FolderBrowseTest, TheWindowHandleComesFromTheWindowing) {
    FolderBrowse c(&holder);
    // With no windowing service installed the handle is 0. The control must not remember that
    // answer, since the same instance gives a real handle once a service is there.
    EXPECT_EQ(c.hWnd(), 0);
    test::HandleWindowing windowing;
    Services s;
    s.windowing = &windowing;
    installServices(s);
    const HWND h = c.hWnd();
    EXPECT_NE(h, 0);
    EXPECT_EQ(windowing.WidgetOf(h), c.window());
    // Asking for the handle must not bring the window up.
    EXPECT_FALSE(c.window()->isVisible());
}
