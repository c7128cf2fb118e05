// The main frame's property panel and current frame.
#include "app/Project.h"
#include "platform/UserMessages.h"
#include "platform/ids/StringIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

namespace {

// What the panel shows without an object: one page and no tab.
constexpr PropertyPageEntry kNoObjectPages[] = {{kStringNoProperties, 192, 0}};

VeskObject* CurrentObject() {
    Project* project = GetCurrentProject();
    return project ? project->GetCurrentObject() : nullptr;
}

} // namespace

void CMainFrame::ShowObjectProperties() {
    if (!propertiesBar_)
        return;
    VeskObject* object = CurrentObject();
    CPropertyDialog& dialog = propertiesBar_->Dialog();
    // With no object behind it, the page of the last one shown gives way to the empty page.
    if (object == dialog.objectShown && (object || LastPageTable == kNoObjectPages))
        return;
    ++dialog.repaintsWithWindow;
    const auto paintLater = qScopeGuard([&dialog] { --dialog.repaintsWithWindow; });
    // What is being typed in belongs to the object shown so far: it is committed there first.
    if (QWidget* focused = QApplication::focusWidget(); focused && dialog.isAncestorOf(focused))
        focused->clearFocus();
    // Without a new object the project's own deselection has deselected the old one.
    if (object && dialog.objectShown) {
        if (auto* shown = dynamic_cast<VeskObject*>(dialog.objectShown))
            shown->ClearFlags(ObjectFlags::Selected);
        objectSelectedNext_ = object;
        dialog.objectShown->Deselect();
        objectSelectedNext_ = nullptr;
    }
    dialog.objectShown = object;
    const PropertyPageEntry* table = kNoObjectPages;
    int count = 1;
    if (object) {
        object->SetFlags(ObjectFlags::Selected);
        object->Select();
        table = object->GetPropertyPages();
        count = object->GetPropertyPageCount();
    }
    CPropertyTabCtrl& tabs = propertiesBar_->TabCtrl();
    if (table == LastPageTable) {
        // Objects of other kinds share the page table of "No properties available"; the
        // caption is still the new object's own.
        propertiesBar_->SetObjectCaption(
            LoadStringText(object ? object->GetPropertyTitleId() : kStringProperties));
        if (object) {
            const int selected = tabs.GetCurSel();
            object->FillPropertyPanel(
                table[selected > 0 && selected < count ? selected : 0].dialogId);
        }
        return;
    }
    LastPageTable = table;
    tabs.DeleteAllItems();
    if (table[0].titleId != kStringNoProperties) {
        for (int index = count - 1; index >= 0; --index)
            tabs.InsertItem(0, LoadStringText(table[index].titleId));
        const int last = propertiesBar_->LastTabOf(table);
        tabs.SetCurSel(last >= 0 && last < count ? last : 0);
    }
    tabs.show();
    tabs.repaint();
    ShowSelectedPropertyPage();
}

void CMainFrame::ShowSelectedPropertyPage() {
    if (!propertiesBar_)
        return;
    VeskObject* object = CurrentObject();
    const PropertyPageEntry* table = object ? object->GetPropertyPages() : kNoObjectPages;
    const int count = object ? object->GetPropertyPageCount() : 1;
    const int captionId = object ? object->GetPropertyTitleId() : kStringProperties;
    if (!table || count <= 0)
        return;
    CPropertyTabCtrl& tabs = propertiesBar_->TabCtrl();
    int selected = tabs.GetCurSel();
    if (selected < 0 || selected >= count)
        selected = 0;
    propertiesBar_->SetLastTab(table, selected);
    const int dialogId = table[selected].dialogId;
    CPropertyDialog& dialog = propertiesBar_->Dialog();
    if (dialogId != 0) {
        // The page's edits go with it; none is being typed in any more.
        FocusedPanelEditId = 0;
        dialog.SetTemplateId(dialogId);
        dialog.Create(&tabs);
        if (object)
            object->InitPropertyPage(dialogId);
        dialog.move(tabs.pageX, tabs.pageY);
        tabs.FitPage();
        dialog.show();
    }
    propertiesBar_->SetObjectCaption(LoadStringText(captionId));
    if (object)
        object->FillPropertyPanel(dialogId);
}

void CMainFrame::ClearPanelObject() {
    if (propertiesBar_)
        propertiesBar_->Dialog().objectShown = nullptr;
}

void CMainFrame::ForgetPanelObject(const VeskObject& object) {
    if (objectSelectedNext_ == &object)
        objectSelectedNext_ = nullptr;
    if (!propertiesBar_ || propertiesBar_->Dialog().objectShown != &object)
        return;
    propertiesBar_->Dialog().objectShown = nullptr;
    // The page may be the one whose control deleted the object: it is rebuilt later.
    QTimer::singleShot(0, this, [this] { ShowObjectProperties(); });
}

CPropertyBar& CMainFrame::PropertyPanel() {
    return *propertiesBar_;
}

float CMainFrame::GetCurrentFrameTime() {
    return frameToolBar_ ? frameToolBar_->GetFrame() : 0.0f;
}
