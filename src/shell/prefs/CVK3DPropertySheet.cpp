// The Options sheet.
#include "shell/prefs/CVK3DPropertySheet.h"

#include "foundation/ProfileHelpers.h"
#include "platform/UserMessages.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"
#include "shell/prefs/CActionPropertyPage.h"
#include "shell/prefs/CGlobalPropertyPage.h"
#include "shell/prefs/CRenderingPropertyPage.h"

#include <QTabWidget>

namespace {

// Builds the Options sheet from built-in pages and pages made by registered factories, then runs
// it. RunOptionsSheet has each page read its settings before the sheet is shown and apply them
// only after OK. The factories live in one table shared by all sheets and are consulted while a
// sheet is constructed, so a registration affects only sheets made later.
constexpr const char* kOptionsSection = "General";
constexpr const char* kPreviousOptionsPage = "Previous Options Page";

std::array<SettingsPageFactory, kOptionsPageCount>& EditorPageFactories() {
    // Being local, the table is built at its first use, so registering works even during static
    // initialisation of another source file.
    static std::array<SettingsPageFactory, kOptionsPageCount> factories;
    return factories;
}

std::unique_ptr<CSettingsPropertyPage> MakePage(int index) {
    switch (index) {
    case kOptionsGlobalPage:
        return std::make_unique<CGlobalPropertyPage>();
    case kOptionsActionPage:
        return std::make_unique<CActionPropertyPage>();
    case kOptionsRenderingPage:
        return std::make_unique<CRenderingPropertyPage>();
    default:
        break;
    }
    if (const SettingsPageFactory& factory = EditorPageFactories()[static_cast<std::size_t>(index)])
        if (std::unique_ptr<CSettingsPropertyPage> page = factory())
            return page;
    // Reached when a slot has no factory or its factory returns null: slot 3 then gets an empty
    // page on template 1554. The zeros belong to slots the switch has already answered.
    constexpr int kEditorTemplates[] = {0, 103, 0, 1554, 1553, 0};
    return std::make_unique<CEmptySettingsPage>(kEditorTemplates[index]);
}

} // namespace

void RegisterOptionsPage(int slot, SettingsPageFactory factory) {
    // Other slots are ignored, so the built-in pages cannot be replaced and the index stays within
    // the table.
    if (slot == kOptionsModelingPage || slot == kOptionsChoreographyPage ||
        slot == kOptionsChannelPage)
        EditorPageFactories()[static_cast<std::size_t>(slot)] = std::move(factory);
}

CVK3DPropertySheet::CVK3DPropertySheet(QWidget* parent)
    : CPropertySheet(LoadStringText(kStringOptions), parent,
                     ProfileReadInt(kOptionsSection, kPreviousOptionsPage, 0)) {
    for (int index = 0; index < kOptionsPageCount; ++index) {
        pages[static_cast<std::size_t>(index)] = MakePage(index);
        AddPage(&Page(index));
    }
    // Six tabs all in sight: the sheet grows to hold them.
    if (auto* tabs = findChild<QTabWidget*>())
        tabs->setUsesScrollButtons(false);
    onDestroy = [](CPropertySheet& sheet) {
        ProfileWriteInt(kOptionsSection, kPreviousOptionsPage, sheet.GetActiveIndex());
    };
}

void RunOptionsSheet(QWidget* parent) {
    CVK3DPropertySheet sheet(parent);
    for (int index = 0; index < kOptionsPageCount; ++index)
        sheet.Page(index).ReadSettings();
    if (sheet.DoModal() != kIdOk)
        return;
    // Pages the user did not open are applied too; they write back the values they read above.
    for (int index = 0; index < kOptionsPageCount; ++index)
        sheet.Page(index).ApplySettings();
    // A buffer takes the driver's render states when it is made.
    RecreateAllViewBuffers();
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        document->RedrawViews();
}
