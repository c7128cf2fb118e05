// The Materials folder's and a material's commands: new and import, open in a window, save and
// save as, rename, and the material's File page.
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "platform/ids/ObjectCommandIds.h"

#include "foundation/ApplicationSeam.h"
#include "foundation/FileDialogs.h"
#include "foundation/IconButton.h"
#include "foundation/IconImage.h"
#include "foundation/StringMessages.h"
#include "materials/AttributeNode.h"
#include "platform/ContextMenu.h"
#include "platform/PropertyDialog.h"
#include "platform/WaitCursor.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/StringIds.h"

#include <cstdio>
#include <vector>

namespace {

// Carries out the commands of the Materials folder and of a single material, and keeps the File
// page in step with the material's state. The folder either builds a material in memory or passes
// a chosen path to FindOrLoadMaterialFile. A material's commands change its name, its embedded
// flag or its file, and those that affect the page end in FillPropertyPanel, which reads the flags
// afresh instead of relying on the buttons. Saving goes through the application seam; SaveFileAs
// settles name and flags first and writes last.
constexpr int kFilePage = 208;
constexpr PropertyPageEntry kMaterialPages[] = {{kStringFile, kFilePage, 0}};

// The File page's controls.
constexpr int kControlAscii = 1139;
constexpr int kControlSeparateFile = 1141;
constexpr int kControlEmbed = 1142;
constexpr int kControlBinary = 1143;
constexpr int kControlFileName = 1161;
constexpr int kControlFormatGroup = 1217;
constexpr int kControlBrowse = 1276;
constexpr int kControlIcon = 1414;

// The save dialog of a material file, on `path`; false on Cancel.
bool AskMaterialFileName(std::string& path) {
    // The dialog works on a copy, so after Cancel the caller's `path` still holds what it held
    // before.
    String chosen(path.c_str());
    String extension("mat");
    if (!RunFileDialog(kStringSaveMaterial, kStringMaterialSaveFilter, chosen, extension,
                       String("MAT")))
        return false;
    path = chosen.CStr();
    return true;
}

} // namespace

int MaterialCacheContainer::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandNewMaterial:
        if (MaterialCache* material = NewMaterial(true))
            material->OpenDocument();
        return 1;
    case kCommandImportMaterial:
        ImportMaterial(true);
        return 1;
    default:
        return ObjectCacheContainer::HandleCommand(id, notificationCode);
    }
}

MaterialCache* MaterialCacheContainer::NewMaterial(bool select) {
    const String base = LoadStringCopy(kStringMaterial);
    String name;
    // Gaps are filled: with Material1 and Material3 in the folder, the loop stops at 2.
    for (int number = 1;; ++number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        name = base;
        name.Append(digits);
        if (!FindChildByTitle(name, MaterialCache::kTypeId))
            break;
    }
    auto* material = new MaterialCache(name);
    if (!material)
        return nullptr;
    auto* root = new AttributeNode;
    if (!root) {
        // A material without its root node is not handed out; the half-made one is deleted.
        delete material;
        return nullptr;
    }
    material->SetFlags(ObjectFlags::Expanded);
    // The root goes in before the two tree calls below, so both find the material with its node in
    // place.
    material->InsertFirstChild(root);
    material->AddToProjectTree(select);
    material->UpdateTreeIcons();
    return material;
}

MaterialCache* MaterialCacheContainer::ImportMaterial(bool select) {
    String path;
    String extension("mat");
    if (!RunFileDialogById(kStringOpenMaterial, kStringMaterialOpenFilter, path, extension,
                           String("MAT")))
        return nullptr;
    // Made after the dialog has closed, so the wait cursor covers just the loading and ends when
    // the method returns.
    WaitCursor wait;
    // `select` matters only for a material loaded here; one that the folder already holds comes
    // back as it stands, unselected.
    return FindOrLoadMaterialFile(path, true, select);
}

int MaterialCache::GetPropertyTitleId() const {
    return kStringMaterialProperties;
}

const PropertyPageEntry* MaterialCache::GetPropertyPages() const {
    return kMaterialPages;
}

// The answer 1 means that the command was handled, not that it succeeded: a failed save and a
// cancelled dialog give 1 too.
int MaterialCache::HandleCommand(int id, int) {
    switch (id) {
    case kCommandSave:
        SaveFile();
        return 1;
    case kCommandSaveAs:
        SaveFileAs();
        return 1;
    case kControlSeparateFile:
        // Only the flag changes now; Save chooses the section's form by it, so the data moves to
        // the material's own file when it is next saved.
        ClearEmbedded();
        // Save writes a bound material's file only when the subtree is modified, so without this
        // mark the file would not be written.
        SetModified();
        FillPropertyPanel(kFilePage);
        return 1;
    case kControlEmbed:
        SetEmbedded();
        SetModified();
        FillPropertyPanel(kFilePage);
        return 1;
    case kControlAscii:
    case kControlBinary:
        // Documents are written as text only: the buttons show the flag and change nothing.
        FillPropertyPanel(kFilePage);
        return 1;
    case kControlBrowse: {
        std::string path = GetName().CStr();
        if (AskMaterialFileName(path)) {
            NameOwnFile(String(path.c_str()));
            FillPropertyPanel(kFilePage);
        }
        return 1;
    }
    default:
        return 0;
    }
}

void MaterialCache::UpdateMenu(ContextMenu& menu) {
    // An embedded material has no save of its own here, because its data is written inside the
    // project's section.
    menu.EnableMenuItem(kCommandSave, IsSubtreeModified() && !IsEmbedded());
    menu.EnableMenuItem(kCommandExport, false);
}

void MaterialCache::FillPropertyPanel(int dialogId) {
    // The value -1 fills the page as well as the page's own id; other ids are ignored.
    if (dialogId != kFilePage && dialogId != -1)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    const bool embedded = IsEmbedded();
    const bool binary = HasFlags(ObjectFlags::Binary);
    panel.CheckDlgButton(kControlEmbed, embedded ? 1 : 0);
    panel.CheckDlgButton(kControlSeparateFile, embedded ? 0 : 1);
    panel.CheckDlgButton(kControlAscii, binary ? 0 : 1);
    panel.CheckDlgButton(kControlBinary, binary ? 1 : 0);
    panel.SetItemPath(kControlFileName, GetName().CStr());
    for (int id : {kControlFileName, kControlFormatGroup, kControlAscii, kControlBinary})
        panel.EnableItem(id, !embedded);
    // A separate file can be chosen only once the material has one; SaveFileAs sets HasFile before
    // it refills the page, so the button opens up right then.
    panel.EnableItem(kControlSeparateFile, HasFlags(ObjectFlags::HasFile));
    panel.RedrawItem(kControlIcon);
}

void MaterialCache::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    if (controlId != kControlIcon || !item || !item->target)
        return;
    DrawIconButton(*item->target, item->rect, thumbnail ? thumbnail : &MaterialDocumentIcon());
}

void MaterialCache::SetName(const String& name) {
    // The base takes the name first, since the documents are renamed from GetName().
    VeskObject::SetName(name);
    Host().Workspace().RenameDocumentsOf(*this, GetName().CStr());
}

CVeskDoc* MaterialCache::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}

bool MaterialCache::SaveFile() {
    return GetApplicationSeam().SaveOwnFile(*this);
}

// Asks until the name is free or the user cancels; on Cancel nothing has been changed, because all
// changes follow the loop.
bool MaterialCache::SaveFileAs() {
    std::string path = GetName().CStr();
    for (;;) {
        if (!AskMaterialFileName(path))
            return false;
        const VeskObject* holder =
            GetParent() ? GetParent()->FindChildByTitle(path.c_str(), kTypeId) : nullptr;
        // Finding the material itself is no clash, so saving again under the present name is
        // allowed.
        if (!holder || holder == this)
            break;
        ShowMessage(FormatString1(LoadStringCopy(kStringFileTitleInUse), path.c_str()),
                    kMessageInformation);
    }
    ChangeName(path.c_str());
    GetApplicationSeam().AddToRecentFileList(GetName());
    SetModified();
    SetFlags(ObjectFlags::HasFile);
    // From here on the project's section holds only a reference to the file, no longer the
    // material's data.
    ClearEmbedded();
    FillPropertyPanel(kFilePage);
    // That reference is written by the project, so the folder counts as changed even though the
    // material's own file is saved next.
    if (GetParent())
        GetParent()->SetModified();
    return SaveFile();
}
