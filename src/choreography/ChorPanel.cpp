// A choreography on the property panel and in its context menu: the General page (its icon and
// length) and File page (where it is kept), the commands that place new and imported objects,
// and the names of the windows on it.
#include "choreography/Chor.h"

#include "choreography/Camera.h"
#include "choreography/Light.h"
#include "choreography/NullObject.h"
#include "foundation/FileDialogs.h"
#include "foundation/IconButton.h"
#include "foundation/PageEdit.h"
#include "images/ImageMapImport.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ChoreographyStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

namespace {

constexpr int kChorGeneralPage = 193;
constexpr int kChorFilePage = 208;
constexpr PropertyPageEntry kChorPages[] = {{kStringGeneral, kChorGeneralPage, 0},
                                            {kStringFile, kChorFilePage, 0}};

// The General page.
constexpr int kChorControlIcon = 1414;
constexpr int kChorControlLength = 1415;
// The File page.
constexpr int kChorControlAscii = 1139;
constexpr int kChorControlSeparateFile = 1141;
constexpr int kChorControlEmbed = 1142;
constexpr int kChorControlBinary = 1143;
constexpr int kChorControlFileName = 1161;
constexpr int kChorControlFormatGroup = 1217;
constexpr int kChorControlBrowse = 1276;

void FillChorFilePage(const Chor& chor, PropertyDialogHost& panel) {
    const bool embedded = chor.IsEmbedded();
    const bool binary = chor.HasFlags(ObjectFlags::Binary);
    panel.CheckDlgButton(kChorControlSeparateFile, embedded ? 0 : 1);
    panel.CheckDlgButton(kChorControlEmbed, embedded ? 1 : 0);
    panel.CheckDlgButton(kChorControlAscii, binary ? 0 : 1);
    panel.CheckDlgButton(kChorControlBinary, binary ? 1 : 0);
    panel.SetItemPath(kChorControlFileName, chor.GetName().CStr());
    for (int id :
         {kChorControlFileName, kChorControlFormatGroup, kChorControlAscii, kChorControlBinary})
        panel.EnableItem(id, !embedded);
    panel.EnableItem(kChorControlSeparateFile, chor.HasFlags(ObjectFlags::HasFile));
}

} // namespace

const PropertyPageEntry* Chor::GetPropertyPages() const {
    return kChorPages;
}

void Chor::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kChorGeneralPage) {
        panel.RedrawItem(kChorControlIcon);
        panel.SetItemFloat(kChorControlLength, frameCount);
    } else if (shown == kChorFilePage) {
        FillChorFilePage(*this, panel);
    }
    panel.RepaintNow();
}

void Chor::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    if (controlId != kChorControlIcon || !item || !item->target)
        return;
    // No choreography carries an icon of its own: the program's stands for the document's.
    DrawIconButton(*item->target, item->rect, &ProgramIcon());
}

void Chor::UpdateMenu(ContextMenu& menu) {
    menu.EnableMenuItem(kCommandSave, IsSubtreeModified() && !IsEmbedded());
}

int Chor::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandSave:
        SaveFile();
        return 1;
    case kCommandSaveAs:
        SaveFileAs();
        return 1;
    case kCommandExport:
        Export();
        return 1;
    case kCommandNewModel:
        NewModel();
        return 1;
    // A new camera, light or null object is shown at once, as a dropped one is.
    case kCommandNewCamera:
        if (NewCamera())
            ShowNewObject();
        return 1;
    case kCommandNewLight:
        if (NewLight())
            ShowNewObject();
        return 1;
    case kCommandNewNullObject:
        if (NewNullObject())
            ShowNewObject();
        return 1;
    case kCommandImportModel:
        ImportModel();
        return 1;
    case kCommandImportRotoscope:
        ImportRotoscope(*this);
        return 1;
    case kChorControlBrowse: {
        String path = GetName();
        String extension("cho");
        if (RunFileDialog(kStringSaveChorAs, kStringChorSaveFilter, path, extension,
                          String("CHO"))) {
            NameOwnFile(path);
            FillPropertyPanel(-1);
        }
        return 1;
    }
    case kChorControlSeparateFile:
        EditFromPage(
            *this, [this] { ClearEmbedded(); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kChorControlEmbed:
        EditFromPage(
            *this, [this] { SetEmbedded(); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kChorControlAscii:
    case kChorControlBinary:
        // Documents are written as text only: the buttons show the flag and change nothing.
        FillPropertyPanel(-1);
        return 1;
    default:
        return VeskObject::HandleCommand(id, notificationCode);
    }
}

void Chor::SetName(const String& name) {
    VeskObject::SetName(name);
    Host().Workspace().RenameDocumentsOf(*this, GetName().CStr());
}
