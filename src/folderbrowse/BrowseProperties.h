/*
 * Declares a page whose widgets are public pointers and whose edit handlers are private, with one
 * flag that tells a load from an edit.
 */
#pragma once
// The property page of FolderBrowse: the two texts, Enabled and the eight picker options
// of the first selected control.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/ControlHost.h"

namespace lv {

class BrowseProperties : public PropertyPage {
    Q_OBJECT
public:
    explicit BrowseProperties(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("BrowseProperties"); }

    // The widgets are created in the constructor as children of the page, which deletes them;
    // nobody else may delete them.
    QLabel* lblCaption = nullptr;
    QLineEdit* txtCaption = nullptr;
    QLabel* lblStartDirectory = nullptr;
    QLineEdit* txtStartDirectory = nullptr;
    QCheckBox* chkEnabled = nullptr;
    QCheckBox* chkOnlyFileSystemDirectories = nullptr;
    QCheckBox* chkDontGoBelowDomain = nullptr;
    QCheckBox* chkAllowEditBox = nullptr;
    QCheckBox* chkValidateSelection = nullptr;
    QCheckBox* chkUseNewUI = nullptr;
    QCheckBox* chkBrowseForComputer = nullptr;
    QCheckBox* chkBrowseForPrinter = nullptr;
    QCheckBox* chkIncludeFiles = nullptr;

protected:
    // Fills the widgets from the control; PropertyPage_ApplyChanges is the way back and uses the
    // same property names.
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    void chkEnabled_Click();
    void chkOnlyFileSystemDirectories_Click();
    void chkDontGoBelowDomain_Click();
    void chkAllowEditBox_Click();
    void chkValidateSelection_Click();
    void chkUseNewUI_Click();
    void chkBrowseForComputer_Click();
    void chkBrowseForPrinter_Click();
    void chkIncludeFiles_Click();
    void txtCaption_Change();
    void txtStartDirectory_Change();

    // True only while PropertyPage_SelectionChanged runs; the signal connections skip the edit
    // handlers as long as it is set.
    bool loading_ = false;
};

}  // namespace lv
