// The Customize sheet and its command.
#include "shell/prefs/CCustomizeSheet.h"

#include "display/GABuffer.h"
#include "foundation/ProfileHelpers.h"
#include "framework/CommandPrompt.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CMainFrame.h"
#include "shell/prefs/SECCommandList.h"
#include "shell/prefs/SECShortcutTable.h"

namespace {

// Runs the customize dialog on temporary command and shortcut tables and carries the result into
// the running program only on OK. OnCustomize builds the tables, fills the appearance page's
// working copy, shows the sheet and then calls ApplyCustomizeSheet. That applies the keys first,
// then the scheme, and last redraws the open views. The page that was active on closing is kept in
// the profile as an index, which the next sheet starts from.
constexpr const char* kCustomizeSection = "General";
constexpr const char* kPreviousPage = "Previous Customize Page";

} // namespace

CCustomizeSheet::CCustomizeSheet(SECCommandList* commands, SECShortcutTable* table,
                                 std::vector<SECUserTool>* userTools, QWidget* parent)
    : CPropertySheet(LoadStringText(kStringCustomize), parent,
                     ProfileReadInt(kCustomizeSection, kPreviousPage, 0)) {
    // The page needs constructor arguments that the default-constructed base holding the pages
    // does not have, so it is created here, before AddPage takes its address.
    keyboard_ = std::make_unique<CKeyboardPropertyPage>(commands, table);
    // The order of the AddPage calls gives the page indexes, and the stored start page is such an
    // index: changing the order makes an old value open another page.
    AddPage(&tools_);
    AddPage(keyboard_.get());
    AddPage(&appearance_);
    tools_.SetUserToolList(userTools);
    // The index is written when the sheet is destroyed, so Cancel remembers the page as well as
    // OK.
    onDestroy = [](CPropertySheet& sheet) {
        ProfileWriteInt(kCustomizeSection, kPreviousPage, sheet.GetActiveIndex());
    };
}

CCustomizeSheet::~CCustomizeSheet() = default;

SECCommandList BuildCommandList() {
    SECCommandList commands;
    commands.AddMenu(kMainFrameResource);
    // A template that does not exist is passed over, and its menu adds nothing to the list.
    for (CDocTemplate* docTemplate :
         {GetChorDocTemplate(), GetFigureDocTemplate(), GetActionDocTemplate(),
          GetMaterialDocTemplate(), GetProjectDocTemplate(), GetPoseDocTemplate(),
          GetChannelDocTemplate()})
        if (docTemplate)
            commands.AddMenu(docTemplate->GetResourceId());
    // The action window's capture commands are on no menu, toolbar or default key: listed here
    // so that keys can be bound to them. Their prompts in the string table belong to other uses.
    commands.AddCommand(kCommandCaptureSequence, "Capture Sequence");
    commands.AddCommand(kCommandCaptureSingleFrame, "Capture Single Frame");
    // The Frame bar's steps are on no menu either; their names and descriptions are their
    // buttons'.
    for (int step :
         {kCommandPreviousKeyframe, kCommandPreviousFrame, kCommandNextFrame, kCommandNextKeyframe})
        commands.AddCommand(step, CommandShortName(step), CommandPromptText(step));
    return commands;
}

void OnCustomize(CMainFrame& frame) {
    SECCommandList commands = BuildCommandList();
    const AcceleratorTemplate* defaults = FindAcceleratorResource(kMainFrameResource);
    // Without default accelerators the table gets an empty set of defaults. The sheet is given the
    // addresses of commands and table, so both are declared before it and outlive it.
    SECShortcutTable table(frame.GetAccelerators().Entries(),
                           defaults ? *defaults : AcceleratorTemplate());
    CCustomizeSheet sheet(&commands, &table, &frame.UserToolList, &frame);
    // This has to come before DoModal, because the page sets its first colour from the working
    // copy when it opens.
    sheet.AppearancePage().LoadFromSchemeTable();
    if (sheet.DoModal() == kIdOk)
        ApplyCustomizeSheet(sheet, frame);
}

void ApplyCustomizeSheet(CCustomizeSheet& sheet, CMainFrame& frame) {
    sheet.KeyboardPage().Apply(frame);
    // The scheme table must be up to date before the redraw, which gives the buffers the new
    // background.
    sheet.AppearancePage().ApplyToSchemeTable();
    RedrawAllViewsAfterSchemeChange();
}

void RedrawAllViewsAfterSchemeChange() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document)) {
            // A view without render info has nothing to draw with and is skipped; each of the two
            // buffers may also be absent on its own.
            if (!view->renderInfo)
                continue;
            if (view->displayBuffer)
                view->displayBuffer->SetBackground();
            if (view->renderInfo->renderBuffer)
                view->renderInfo->renderBuffer->SetBackground();
            // The limits are given as a horizontal pair and then a vertical pair: a client area of
            // 640 by 480 gives {0, 640, 0, 480}. The whole area is marked before DrawNow so that
            // no part is left out.
            view->renderInfo->dirtyRect = {0, view->clientRight, 0, view->clientBottom};
            view->DrawNow();
            view->RefreshManipulators();
        }
}
