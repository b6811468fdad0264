// The folder picker itself, driven through its widgets while it runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTreeView>

#include "TestSupport.h"
#include "fakes/FakePlatform.h"
#include "fakes/TestSupport.h"
#include "folderbrowse/FolderBrowse.h"

using namespace lv;

namespace {

// Runs Browse against a real temporary folder tree and acts on the picker's widgets as a user
// would. The callback for the picker has to be installed before Browse, because Browse returns
// only when the dialog has closed; results are therefore captured inside the callback and checked
// afterwards. Most tests go through answerPicker, while those that expect message boxes use a fake
// modal service whose onShowModal receives the dialog. StartDirectory becomes the root of the
// tree, and the shell item counts show whether the items made for the root and the pick were freed
// again.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The tests compare paths as texts, so the root has to be in the same normal form as the
        // paths the picker reports.
        root = QDir::cleanPath(dir.path());
        ASSERT_TRUE(QDir().mkpath(root + "/sub/deeper"));
        ASSERT_TRUE(QDir().mkpath(root + "/other"));
        QFile f(root + "/notes.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // Installs a fake for message boxes and modal windows: the picker is then handed to
    // onShowModal instead of running its own loop.
    void useFakeModal() {
        Services s;
        s.modal = &modal;
        installServices(s);
    }
    // The temporary folder as the home, so that its Desktop is the desktop folder.
    void homeAtRoot() {
        // The configuration folder moves along with the home, because a user-dirs.dirs file there
        // can name another desktop folder.
        vars.set("HOME", root);
        vars.set("XDG_CONFIG_HOME", root + "/.config");
    }

    testsupport::EnvGuard vars;
    test::ShellScope scope;
    QWidget holder;
    QTemporaryDir dir;
    QString root;
    fakes::FakeModal modal;
};

}  // namespace

TEST_F(PickerTest, CancellingTheShownPickerGivesNothingEvenWithEnabledFalse) {
    FolderBrowse c(&holder);
    // Enabled concerns the control, not the dialog: Browse still opens the picker.
    c.setEnabled(false);
    // Set inside the callback and checked after Browse, so the test fails if the picker never
    // appeared; the expectations in the callback would not run in that case.
    bool shown = false;
    test::answerPicker([&](FolderPickerDialog& p) {
        shown = p.isVisible();
        EXPECT_EQ(p.title(), "Folder Browser");
        EXPECT_TRUE(p.titleLabel()->isVisible());
        p.cancelButton()->click();
    });
    EXPECT_FALSE(c.Browse());
    EXPECT_TRUE(shown);
    EXPECT_EQ(c.FullName(), "");
    EXPECT_EQ(shellItemCounts().live(), 0);
}

TEST_F(PickerTest, TheRootHeadsTheTreeAndNothingAboveItCanBeChosen) {
    FolderBrowse c(&holder);
    c.setStartDirectory(root);
    test::answerPicker([&](FolderPickerDialog& p) {
        EXPECT_EQ(p.rootPath(), root);
        EXPECT_EQ(p.selectedPath(), root);  // starts at the root itself
        QTreeView* tree = p.tree();
        ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 1);  // the root alone at the top
        // The parent of the root is refused by selection and by canChoose alike, so there is no
        // way around the tree through a path.
        EXPECT_FALSE(p.selectPath(QFileInfo(root).path()));
        EXPECT_FALSE(p.canChoose(QFileInfo(root).path()));
        EXPECT_FALSE(p.selectPath(root + "/notes.txt"));  // files are not listed
        ASSERT_TRUE(p.selectPath(root + "/sub/deeper"));
        EXPECT_TRUE(p.okButton()->isEnabled());
        // The click accepts the dialog and lets Browse return true with the selected path.
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), root + "/sub/deeper");
    EXPECT_EQ(shellItemCounts().live(), 0);
    EXPECT_EQ(shellItemCounts().made, 2);  // the root and the pick, both freed
}

TEST_F(PickerTest, ARootInsideAHiddenFolderIsReachableAndHiddenItemsStayHidden) {
    // The hidden .cache lies above the root, inside the test folder, while .thumbs lies below it.
    // Only the second is subject to the rule that hides items.
    ASSERT_TRUE(QDir().mkpath(root + "/.cache/pics/.thumbs"));
    ASSERT_TRUE(QDir().mkpath(root + "/.cache/pics/2024"));
    FolderBrowse c(&holder);
    c.setStartDirectory(root + "/.cache/pics");
    test::answerPicker([&](FolderPickerDialog& p) {
        EXPECT_EQ(p.selectedPath(), root + "/.cache/pics");
        EXPECT_FALSE(p.selectPath(root + "/.cache/pics/.thumbs"));
        ASSERT_TRUE(p.selectPath(root + "/.cache/pics/2024"));
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), root + "/.cache/pics/2024");
}

TEST_F(PickerTest, CancellingUnderARootFreesTheRoot) {
    FolderBrowse c(&holder);
    c.setStartDirectory(root + "/sub");
    test::answerPicker([](FolderPickerDialog& p) { p.cancelButton()->click(); });
    EXPECT_FALSE(c.Browse());
    // One item for the root and none for a pick. The root still has to be freed when the dialog is
    // cancelled.
    EXPECT_EQ(shellItemCounts().made, 1);
    EXPECT_EQ(shellItemCounts().live(), 0);
}

TEST_F(PickerTest, WithIncludeFilesAFileCanBeChosen) {
    FolderBrowse c(&holder);
    c.setStartDirectory(root);
    c.setIncludeFiles(true);
    test::answerPicker([&](FolderPickerDialog& p) {
        ASSERT_TRUE(p.selectPath(root + "/notes.txt"));
        EXPECT_TRUE(p.okButton()->isEnabled());
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), root + "/notes.txt");
    // Only file-system folders: the file is listed but not accepted.
    c.setOnlyFileSystemDirectories(true);
    test::answerPicker([&](FolderPickerDialog& p) {
        ASSERT_TRUE(p.selectPath(root + "/notes.txt"));
        EXPECT_FALSE(p.okButton()->isEnabled());
        // Called directly because a click on the disabled button does nothing; this tests the
        // check inside accept itself.
        p.accept();  // refused: stays open
        EXPECT_TRUE(p.isVisible());
        // The picker refused to close, so it needs a cancel; otherwise the test would wait for the
        // helper's five-second timeout.
        p.cancelButton()->click();
    });
    EXPECT_FALSE(c.Browse());
}

TEST_F(PickerTest, AnEmptyCaptionShowsNoTextAndThePickerStillOpens) {
    FolderBrowse c(&holder);
    c.setCaption("");
    c.setStartDirectory(root);
    bool shown = false;
    test::answerPicker([&](FolderPickerDialog& p) {
        shown = true;
        EXPECT_FALSE(p.titleLabel()->isVisible());
        EXPECT_EQ(p.title(), "");
        // Nothing was selected by hand, so OK takes the preselected root, as the FullName below
        // confirms.
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_TRUE(shown);
    EXPECT_EQ(c.FullName(), root);
}

TEST_F(PickerTest, WithoutARootTheDesktopFolderIsPreselected) {
    // Has to come before Browse, and StartDirectory stays empty, so the picker falls back to the
    // desktop folder under the new home.
    homeAtRoot();
    QDir().mkpath(root + "/Desktop");
    FolderBrowse c(&holder);
    QString selected;
    // -1 is a count no model returns, so a callback that never ran cannot pass for a result.
    int topRows = -1;
    test::answerPicker([&](FolderPickerDialog& p) {
        selected = p.selectedPath();
        topRows = p.tree()->model()->rowCount(p.tree()->rootIndex());
        p.okButton()->click();
    });
    const bool chose = c.Browse();
    EXPECT_EQ(selected, root + "/Desktop");
    EXPECT_EQ(topRows, 1);  // the file system's root
    EXPECT_TRUE(chose);
    EXPECT_EQ(c.FullName(), root + "/Desktop");
}

TEST_F(PickerTest, ThePickerOpensOnThePreselectedFolderAndKeepsItInView) {
    homeAtRoot();
    // Enough folders listed above the desktop to push it out of view (beside sub and other).
    const int above = 120;
    // The names a000 to a119 sort before Desktop, so these rows are listed above it.
    for (int i = 0; i < above; ++i) ASSERT_TRUE(QDir(root).mkdir(QString::asprintf("a%03d", i)));
    QDir().mkpath(root + "/Desktop");
    FolderBrowse c(&holder);
    QString selected;
    bool inViewAtShow = false;
    int outOfView = 0;
    bool listed = false;
    int turns = 0;
    test::answerPicker([&](FolderPickerDialog& p) {
        QTreeView* tree = p.tree();
        auto inView = [tree] {
            // An index that is not laid out gives an invalid rectangle. The row has to lie inside
            // the viewport completely; a partly visible one counts as out of view.
            const QRect r = tree->visualRect(tree->currentIndex());
            return r.isValid() && tree->viewport()->rect().contains(r);
        };
        selected = p.selectedPath();
        inViewAtShow = inView();
        // Whatever arrives afterwards leaves the folder in view.
        auto check = [&, inView] {
            if (!inView()) ++outOfView;
        };
        // The picker is the context object, so the connections end with it. Both signals can move
        // rows after the dialog has opened, which is when the view could lose the folder.
        QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, &p, check);
        QObject::connect(tree->model(), &QAbstractItemModel::layoutChanged, &p, check);
        // Until the desktop's own folder is listed in full (with a deadline).
        const QPersistentModelIndex parent = tree->currentIndex().parent();
        auto* poll = new QTimer(&p);
        // This runs after the callback has returned, so the callback's own locals check, poll,
        // tree and parent are captured by value. Captured by reference are variables of the test
        // body, which outlive Browse. The persistent parent index stays valid while rows arrive.
        QObject::connect(poll, &QTimer::timeout, &p, [&, check, poll, tree, parent] {
            // 120 numbered folders plus sub, other and Desktop make 123 rows; the hidden .config
            // would not be listed.
            listed = tree->model()->rowCount(parent) >= above + 3;  // with sub and other
            // Gives up on the 2000th turn, roughly two seconds at one millisecond each and so
            // before the helper's timeout. listed is then still false and fails the test.
            if (!listed && ++turns < 2000) return;
            poll->stop();
            check();
            p.cancelButton()->click();
        });
        poll->start(1);
    });
    c.Browse();
    EXPECT_EQ(selected, root + "/Desktop");
    EXPECT_TRUE(inViewAtShow);
    EXPECT_TRUE(listed);
    EXPECT_EQ(outOfView, 0);
}

TEST_F(PickerTest, ANameTypedIntoTheEditBoxIsChosen) {
    FolderBrowse c(&holder);
    c.setStartDirectory(root);
    c.setAllowEditBox(true);
    test::answerPicker([&](FolderPickerDialog& p) {
        ASSERT_NE(p.editBox(), nullptr);
        EXPECT_EQ(p.editBox()->text(), QFileInfo(root).fileName());  // follows the selection
        ASSERT_TRUE(p.selectPath(root + "/sub"));
        EXPECT_EQ(p.editBox()->text(), "sub");
        // A typed name is resolved against the selected folder: sub is selected, so this means
        // root/sub/deeper.
        p.editBox()->setText("deeper");  // below the selected folder
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), root + "/sub/deeper");

    // Without validation an invalid name is passed over: the selection is chosen.
    c.setValidateSelection(false);
    test::answerPicker([&](FolderPickerDialog& p) {
        p.selectPath(root + "/sub");
        p.editBox()->setText("no such folder");
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), root + "/sub");  // an invalid name without validation: the selection
}

TEST_F(PickerTest, WithValidationAnInvalidNameIsRefusedWithAMessageAndAskedAgain) {
    useFakeModal();
    FolderBrowse c(&holder);
    c.setStartDirectory(root);
    c.setAllowEditBox(true);
    // Collects the dialog's result after each refused OK. An open dialog reports 0 and an accepted
    // one 1, so the sum stays 0 only if both were refused; the start value of -1 fails the test if
    // the handler never ran.
    int refusedWhileOpen = -1;
    modal.onShowModal = [&](QDialog* d) {
        auto* p = qobject_cast<FolderPickerDialog*>(d);
        ASSERT_NE(p, nullptr);
        p->selectPath(root + "/sub");
        p->editBox()->setText("no such folder");
        p->okButton()->click();
        refusedWhileOpen = p->result();
        // Seen from root/sub this leads two levels above the root. The folder exists, so the
        // refusal comes from the root limit and not from a missing name.
        p->editBox()->setText("../../..");  // above the root
        p->okButton()->click();
        refusedWhileOpen += p->result();
        p->editBox()->setText("deeper");
        p->okButton()->click();
    };
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(refusedWhileOpen, 0);
    // One message for each refusal; the accepted third name adds none.
    ASSERT_EQ(modal.boxes.size(), 2u);
    EXPECT_TRUE(modal.boxes[0].prompt.contains("no such folder"));
    EXPECT_EQ(c.FullName(), root + "/sub/deeper");

    // Refused, then cancelled.
    modal.boxes.clear();
    modal.onShowModal = [&](QDialog* d) {
        auto* p = static_cast<FolderPickerDialog*>(d);
        // A new picker starts at the root again, where "nope" does not exist. The refusal shows
        // one message, and the cancel afterwards clears the path kept from the first Browse.
        p->editBox()->setText("nope");
        p->okButton()->click();
        p->cancelButton()->click();
    };
    EXPECT_FALSE(c.Browse());
    EXPECT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(c.FullName(), "");
    EXPECT_EQ(shellItemCounts().live(), 0);
}

TEST_F(PickerTest, ComputersAndPrintersCannotBeChosenHere) {
    // Goes through the two setters by member pointer, with a new control each time so that the
    // flags are tested one by one.
    for (auto set : {&FolderBrowse::setBrowseForComputer, &FolderBrowse::setBrowseForPrinter}) {
        FolderBrowse c(&holder);
        (c.*set)(true);
        c.setStartDirectory(root);
        test::answerPicker([&](FolderPickerDialog& p) {
            // The preselected root is an ordinary folder that could be chosen without the flag, so
            // it is the flag that disables OK.
            EXPECT_FALSE(p.okButton()->isEnabled());
            p.accept();
            EXPECT_TRUE(p.isVisible());
            p.cancelButton()->click();
        });
        EXPECT_FALSE(c.Browse());
        EXPECT_EQ(c.FullName(), "");
    }
}

TEST_F(PickerTest, TheNewStyleIsResizableAndMakesNewFolders) {
    FolderBrowse c(&holder);
    c.setStartDirectory(root);
    c.setUseNewUI(true);
    test::answerPicker([&](FolderPickerDialog& p) {
        ASSERT_NE(p.newFolderButton(), nullptr);
        EXPECT_TRUE(p.isSizeGripEnabled());
        EXPECT_EQ(p.editBox(), nullptr);  // the new style does not bring the edit box
        p.selectPath(root + "/other");
        // The button creates the folder and selects it, which is why the next call makes its
        // folder one level deeper.
        p.newFolderButton()->click();
        EXPECT_EQ(p.selectedPath(), root + "/other/New Folder");
        EXPECT_EQ(p.makeNewFolder(), root + "/other/New Folder/New Folder");  // inside the selected one
        p.selectPath(root + "/other");
        // With other selected again, "New Folder" is taken, so a number is added. The new folder
        // becomes the selection that OK returns.
        EXPECT_EQ(p.makeNewFolder(), root + "/other/New Folder (2)");
        p.okButton()->click();
    });
    EXPECT_TRUE(c.Browse());
    EXPECT_EQ(c.FullName(), root + "/other/New Folder (2)");
    EXPECT_TRUE(QFileInfo(root + "/other/New Folder").isDir());

    // A second control with the default settings shows that the button and the size grip belong to
    // the new style alone.
    FolderBrowse old(&holder);
    old.setStartDirectory(root);
    test::answerPicker([&](FolderPickerDialog& p) {
        EXPECT_EQ(p.newFolderButton(), nullptr);
        EXPECT_FALSE(p.isSizeGripEnabled());
        p.cancelButton()->click();
    });
    EXPECT_FALSE(old.Browse());
}

TEST_F(PickerTest, ThePickerIsOwnedByTheControlsWindow) {
    test::HandleWindowing windowing;
    Services s;
    s.windowing = &windowing;
    installServices(s);
    FolderBrowse c(&holder);
    c.setStartDirectory(root);
    QWidget* parent = nullptr;
    bool usable = false;
    // The holder disables itself while the picker is open; the picker stays usable.
    holder.setEnabled(false);
    test::answerPicker([&](FolderPickerDialog& p) {
        parent = p.parentWidget();
        usable = p.isEnabled() && p.okButton()->isEnabled() && p.tree()->isEnabled();
        p.cancelButton()->click();
    });
    c.Browse();
    // The parent is the widget the control was created in.
    EXPECT_EQ(parent, &holder);
    // A dialog is a window of its own and does not take over the disabled state of its parent.
    EXPECT_TRUE(usable);
}
