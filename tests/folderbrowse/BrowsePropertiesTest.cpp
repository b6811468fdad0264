// The property page and the host's dialog that shows it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "TestSupport.h"
#include "fakes/FakePlatform.h"
#include "folderbrowse/BrowseProperties.h"
#include "folderbrowse/FolderBrowse.h"

using namespace lv;

namespace {

// The order in which the page reads and writes the eleven properties. Tests compare whole lists
// with it, so a moved, missing or repeated name fails them.
const QStringList kApplyOrder = {"IncludeFiles",      "BrowseForPrinter", "BrowseForComputer",
                                 "UseNewUI",          "ValidateSelection", "AllowEditBox",
                                 "DontGoBelowDomain", "OnlyFileSystemDirectories", "Caption",
                                 "StartDirectory",    "Enabled"};

// Two controls with different settings, so a test can tell whose values the page shows and which
// control an apply has reached.
class BrowsePropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services s;
        s.modal = &modal;
        installServices(s);
        first = std::make_unique<FolderBrowse>(&holder, false);
        second = std::make_unique<FolderBrowse>(&holder, false);
        first->setIncludeFiles(true);
        first->setValidateSelection(false);
        first->setCaption("First");
        first->setStartDirectory("/srv");
        second->setUseNewUI(true);
        second->setCaption("Second");
        // The setters above are recorded as changes too. Clearing them leaves each test with only
        // the changes that the page makes.
        first->clearChangedProperties();
        second->clearChangedProperties();
    }

    test::ShellScope scope;
    fakes::FakeModal modal;
    QWidget holder;
    // Declared after holder and so destroyed before it. A Qt parent deletes the children it still
    // has, so the other order could delete the controls twice.
    std::unique_ptr<FolderBrowse> first, second;
};

}  // namespace

TEST_F(BrowsePropertiesTest, ThePageIsLaidOutInTwipsWithItsCaptions) {
    BrowseProperties page;
    EXPECT_EQ(page.caption(), "BrowseProperties");
    EXPECT_EQ(page.size(), QSize(407, 223));
    struct Place {
        QWidget* w;
        const char* caption;  // nullptr: a text box
        QRect rect;           // in twips
    };
    const std::vector<Place> places = {
        {page.lblCaption, "Caption:", {90, 225, 2700, 240}},
        {page.txtCaption, nullptr, {90, 465, 2700, 330}},
        {page.lblStartDirectory, "StartDirectory:", {2970, 165, 2700, 240}},
        {page.txtStartDirectory, nullptr, {2970, 420, 2700, 330}},
        {page.chkEnabled, "Enabled", {120, 840, 2700, 285}},
        {page.chkOnlyFileSystemDirectories, "Only File System Directories", {90, 1440, 2700, 285}},
        {page.chkDontGoBelowDomain, "Dont Go Below Domain", {90, 1800, 2700, 285}},
        {page.chkAllowEditBox, "Allow Edit Box", {120, 2160, 2700, 285}},
        {page.chkValidateSelection, "Validate Selection", {120, 2520, 2700, 285}},
        {page.chkUseNewUI, "Use New UI", {120, 2880, 2700, 285}},
        {page.chkBrowseForComputer, "Browse For Computer", {3000, 1440, 2700, 285}},
        {page.chkBrowseForPrinter, "Browse For Printer", {3000, 1800, 2700, 285}},
        {page.chkIncludeFiles, "Include All Files", {3000, 2160, 2700, 285}},
    };
    for (const Place& p : places) {
        const QRect r = p.rect;
        // One pixel is 15 twips here. The caption label at {90, 225, 2700, 240} must therefore sit
        // at (6, 15) and measure 180 by 16 pixels. All the values in the table divide evenly, so
        // no rounding is involved.
        EXPECT_EQ(p.w->geometry(), QRect(r.x() / 15, r.y() / 15, r.width() / 15, r.height() / 15))
            << p.w->objectName().toStdString();
        // A text box matches neither this cast nor the one for check boxes, so its null caption is
        // never compared.
        if (auto* label = qobject_cast<QLabel*>(p.w)) {
            EXPECT_EQ(label->text(), p.caption);
        }
        if (auto* box = qobject_cast<QCheckBox*>(p.w)) {
            EXPECT_EQ(box->text(), p.caption);
        }
    }
}

TEST_F(BrowsePropertiesTest, WithSeveralControlsSelectedOnlyTheFirstIsShownAndApplied) {
    BrowseProperties page;
    page.setSelectedControls({first.get(), second.get()});
    EXPECT_EQ(page.txtCaption->text(), "First");
    EXPECT_EQ(page.txtStartDirectory->text(), "/srv");
    EXPECT_TRUE(page.chkIncludeFiles->isChecked());
    EXPECT_FALSE(page.chkUseNewUI->isChecked());
    EXPECT_FALSE(page.chkValidateSelection->isChecked());
    // SetUp leaves this property and Enabled alone, so these two ticks show the control's defaults
    // arriving on the page.
    EXPECT_TRUE(page.chkDontGoBelowDomain->isChecked());
    EXPECT_TRUE(page.chkEnabled->isChecked());
    EXPECT_FALSE(page.Changed());  // loading is not an edit

    // The box starts unticked, so one click ticks it and the apply must turn the property on.
    page.chkBrowseForPrinter->click();
    page.txtCaption->setText("Edited");
    page.raiseApplyChanges();
    EXPECT_TRUE(first->BrowseForPrinter());
    EXPECT_EQ(first->Caption(), "Edited");
    EXPECT_EQ(second->Caption(), "Second");
    EXPECT_FALSE(second->BrowseForPrinter());
    // An empty list says more than unchanged values do: a control also records a write of the
    // value it already had, as the next test shows.
    EXPECT_TRUE(second->changedProperties().isEmpty());
}

TEST_F(BrowsePropertiesTest, ApplyingWithoutEditsWritesTheSameValuesAndNotifiesAllEleven) {
    BrowseProperties page;
    page.setSelectedControls({first.get()});
    QMap<QString, QVariant> before;
    // A snapshot of every property, so that a value altered on its way through the page and back
    // is noticed.
    for (const QString& name : FolderBrowse::PropertyNames()) before[name] = first->GetProperty(name);
    page.raiseApplyChanges();
    // The apply writes all the properties, edited or not, and each write is recorded once in this
    // order.
    EXPECT_EQ(first->changedProperties(), kApplyOrder);
    for (const QString& name : FolderBrowse::PropertyNames())
        EXPECT_EQ(first->GetProperty(name), before[name]) << name.toStdString();
}

TEST_F(BrowsePropertiesTest, LoadingReadsTheElevenPropertiesOfTheFirstControlInTheApplyOrder) {
    // A control that tells which of its properties are read, in order.
    class Reading : public FolderBrowse {
    public:
        using FolderBrowse::FolderBrowse;
        QVariant GetProperty(const QString& name) const override {
            // Noted before the base class is asked, so the list keeps the order of the calls and
            // also any repeated read.
            reads << name;
            return FolderBrowse::GetProperty(name);
        }
        // Mutable because GetProperty is const and still has to add to it.
        mutable QStringList reads;
    };
    Reading one(&holder, false), other(&holder, false);
    BrowseProperties page;
    page.setSelectedControls({&one, &other});
    EXPECT_EQ(one.reads, kApplyOrder);
    // The second control is not even read, which goes further than its values not being shown.
    EXPECT_TRUE(other.reads.isEmpty());
}

TEST_F(BrowsePropertiesTest, AClearedCaptionIsAppliedAsEmpty) {
    BrowseProperties page;
    page.setSelectedControls({first.get()});
    // Emptying the box is an edit like any other: "First" must be replaced by an empty caption,
    // not kept because nothing was typed.
    page.txtCaption->clear();
    EXPECT_TRUE(page.Changed());
    page.raiseApplyChanges();
    EXPECT_EQ(first->Caption(), "");
}

TEST_F(BrowsePropertiesTest, EveryFieldMarksThePageChangedAndTickingBackLeavesItChanged) {
    // Serves only to supply the object names of the check boxes. Each round below looks up the
    // same box by name on a fresh page, so one field's edit can't hide that another field fails to
    // mark the page.
    BrowseProperties tmp;
    const QList<QCheckBox*> boxes = tmp.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 9);
    // Rounds 0 to 8 take the nine check boxes, round 9 the caption and round 10 the start
    // directory.
    for (int i = 0; i < 11; ++i) {
        BrowseProperties page;
        page.setSelectedControls({first.get()});
        ASSERT_FALSE(page.Changed());
        if (i < 9) {
            QCheckBox* box = page.findChild<QCheckBox*>(boxes[i]->objectName());
            // After two clicks the tick is back where it was, yet the page must stay changed: the
            // mark records that an edit happened and is not a comparison with the loaded values.
            box->click();
            box->click();  // and back again
        } else {
            QLineEdit* text = i == 9 ? page.txtCaption : page.txtStartDirectory;
            text->insert("x");
        }
        EXPECT_TRUE(page.Changed()) << i;
    }
}

TEST_F(BrowsePropertiesTest, TheHostDialogAppliesWhileThePageIsChanged) {
    auto* page = new BrowseProperties;
    PropertyPageDialog dialog(page, {first.get(), second.get()});
    EXPECT_EQ(dialog.windowTitle(), "BrowseProperties");
    // The Apply button follows the page's changed state: off after loading, on after an edit, off
    // again once the edit is applied.
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    EXPECT_EQ(page->txtCaption->text(), "First");

    page->chkAllowEditBox->click();
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    dialog.applyButton()->click();
    EXPECT_TRUE(first->AllowEditBox());
    // One ticked box still writes all eleven properties, because the page applies as a whole.
    EXPECT_EQ(first->changedProperties(), kApplyOrder);
    EXPECT_FALSE(page->Changed());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());

    // Nothing changed since: OK applies nothing more.
    first->clearChangedProperties();
    // With the list just cleared, a needless second apply would show up as eleven new entries.
    dialog.okButton()->click();
    EXPECT_TRUE(first->changedProperties().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Both blocks use the same control. The first moves its start directory from "/srv" to "/media",
// and the second expects "/media" to survive a cancelled edit.
TEST_F(BrowsePropertiesTest, OkAppliesAnEditAndCancelDropsIt) {
    {
        auto* page = new BrowseProperties;
        PropertyPageDialog dialog(page, {first.get()});
        page->txtStartDirectory->setText("/media");
        dialog.okButton()->click();
        EXPECT_EQ(first->StartDirectory(), "/media");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        auto* page = new BrowseProperties;
        PropertyPageDialog dialog(page, {first.get()});
        page->txtStartDirectory->setText("/elsewhere");
        dialog.cancelButton()->click();
        EXPECT_EQ(first->StartDirectory(), "/media");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(BrowsePropertiesTest, AFailureWhileApplyingGoesBackToTheHost) {
    // A control without the page's properties: the load and the apply fail with 438.
    class Plain : public UserControl {
    public:
        using UserControl::UserControl;
        QString className() const override { return "Test.Plain"; }
    };
    Plain plain(&holder, false);
    auto* page = new BrowseProperties;
    PropertyPageDialog dialog(page, {&plain});
    // The load runs while the dialog is being built. Its failure does not leave the constructor as
    // an exception but is kept as text for the caller to read.
    EXPECT_EQ(dialog.lastFailure(), "Object doesn't support this property or method");
    page->chkEnabled->click();
    EXPECT_FALSE(dialog.apply());
    // A failed apply leaves the page marked as changed, so the edit still counts as not applied.
    EXPECT_TRUE(page->Changed());
    // One box for the failed load and one for the failed apply. The count is taken before the
    // second dialog below, which fails as well.
    EXPECT_EQ(modal.boxes.size(), 2u);

    // No selection at all.
    auto* empty = new BrowseProperties;
    // The page asks for the first selected control, and an empty selection has none, so the
    // failure differs from the one above.
    PropertyPageDialog none(empty, {});
    EXPECT_EQ(none.lastFailure(), "Subscript out of range");
}

TEST_F(BrowsePropertiesTest, TheClassNamesItsPageWhichTheHostCanMake) {
    const ControlClassInfo* info = FindControlClass(FolderBrowse::ClassName);
    ASSERT_NE(info, nullptr);
    // With no page listed, value(0) gives a default value instead of reading past the end, and the
    // check below then reports the missing page.
    std::unique_ptr<PropertyPage> page(CreatePropertyPage(info->propertyPages.value(0), nullptr));
    ASSERT_NE(dynamic_cast<BrowseProperties*>(page.get()), nullptr);
}
