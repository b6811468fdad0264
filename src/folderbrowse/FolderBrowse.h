#pragma once
// FolderBrowse: a control that wraps the shell's folder picker. The holder sets how the
// picker behaves, calls Browse() and reads the chosen path from FullName(). It draws
// nothing and raises no events; at run time it is invisible.
//
//   auto* browser = new lv::FolderBrowse(this);   // run time, every property at its default
//   if (browser->Browse()) folderBox->setText(browser->FullName());
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/ControlHost.h"

namespace lv {

class FolderBrowse : public UserControl {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Cinevard.FolderBrowse";
    static constexpr int SizeTwips = 390;

    // userMode: true at run time, false in design mode.
    explicit FolderBrowse(QWidget* parent = nullptr, bool userMode = true);
    ~FolderBrowse() override;

    QString className() const override { return QString::fromLatin1(ClassName); }

    // What a window stores for an instance with every property at its default: only the
    // host's extent, 688 x 688 HIMETRIC (390 twips).
    static QString DefaultStoredText();
    // Makes an instance from what a window stored for it.
    static FolderBrowse* FromStoredText(const QString& storedText, QWidget* parent,
                                        bool userMode = true);

    bool Enabled() const;
    void setEnabled(bool New_Enabled);
    QString FolderName() const;
    void setFolderName(const QString& New_FolderName);
    QString FileName() const;
    void setFileName(const QString& New_FileName);
    QString FullName() const;
    void setFullName(const QString& New_FullName);
    QString DisplayName() const;
    void setDisplayName(const QString& New_DisplayName);
    bool FileReadOnly() const;
    void setFileReadOnly(bool New_FileReadOnly);
    bool FileHidden() const;
    void setFileHidden(bool New_FileHidden);
    bool FileSystem() const;
    void setFileSystem(bool New_FileSystem);
    bool FileCompressed() const;
    void setFileCompressed(bool New_FileCompressed);
    bool FileArchived() const;
    void setFileArchived(bool New_FileArchived);

    // Shows the picker, waits until it closes and puts the chosen path in FullName ("" on
    // a cancel). True when a path was obtained.
    bool Browse();

    QString StartDirectory() const;
    void setStartDirectory(const QString& New_StartDirectory);
    QString Caption() const;
    void setCaption(const QString& New_Caption);
    bool OnlyFileSystemDirectories() const;
    void setOnlyFileSystemDirectories(bool New_OnlyFileSystemDirectories);
    bool DontGoBelowDomain() const;
    void setDontGoBelowDomain(bool New_DontGoBelowDomain);
    bool AllowEditBox() const;
    void setAllowEditBox(bool New_AllowEditBox);
    bool ValidateSelection() const;
    void setValidateSelection(bool New_ValidateSelection);
    bool UseNewUI() const;
    void setUseNewUI(bool New_UseNewUI);
    bool BrowseForComputer() const;
    void setBrowseForComputer(bool New_BrowseForComputer);
    bool BrowseForPrinter() const;
    void setBrowseForPrinter(bool New_BrowseForPrinter);
    bool IncludeFiles() const;
    void setIncludeFiles(bool New_IncludeFiles);

    // By name, for the property page and the property browser.
    QVariant GetProperty(const QString& name) const override;
    void LetProperty(const QString& name, const QVariant& value) override;

    // The twenty properties in interface order.
    static QStringList PropertyNames();

private:
    struct Row;
    static const std::vector<Row>& rows();
    const Row* row(const QString& name) const;
    [[noreturn]] void refuseSet() const;

    void UserControl_Resize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;

    uint32_t GetBrowseFlags() const;

    bool m_Enabled = true;
    QString m_FolderName;
    QString m_FileName;
    QString m_FullName;
    QString m_DisplayName;
    bool m_FileReadOnly = false;
    bool m_FileHidden = false;
    bool m_FileSystem = false;
    bool m_FileCompressed = false;
    bool m_FileArchived = false;
    QString m_StartDirectory;
    QString m_Caption = QStringLiteral("Folder Browser");
    bool m_OnlyFileSystemDirectories = false;
    bool m_DontGoBelowDomain = true;
    bool m_AllowEditBox = false;
    bool m_ValidateSelection = true;
    bool m_UseNewUI = false;
    bool m_BrowseForComputer = false;
    bool m_BrowseForPrinter = false;
    bool m_IncludeFiles = false;
};

// Registers the class "Cinevard.FolderBrowse" and its page "BrowseProperties" with the
// control host (done once on load; calling again is harmless).
void RegisterFolderBrowse();

}  // namespace lv
