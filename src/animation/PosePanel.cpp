// Poses and their folder in the project tree and on the property panel: the folder's menu and
// New Pose, a pose's window, its name and its File page.
#include "animation/Pose.h"

#include "model/FigureCache.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"

namespace {

constexpr int kPoseFolderMenu = 406;
constexpr int kPoseFolderNewPose = 33052;

constexpr int kPoseFilePage = 208;
constexpr PropertyPageEntry kPosePages[] = {{133, kPoseFilePage, 0}};

// The File page's controls.
constexpr int kPoseAsciiButton = 1139;
constexpr int kPoseSeparateFileButton = 1141;
constexpr int kPoseEmbedButton = 1142;
constexpr int kPoseBinaryButton = 1143;
constexpr int kPoseFileNameText = 1161;
constexpr int kPoseFormatGroup = 1217;

} // namespace

int PoseContainer::GetContextMenuId() const {
    return kPoseFolderMenu;
}

int PoseContainer::HandleCommand(int id, int) {
    if (id != kPoseFolderNewPose)
        return 0;
    VeskObject* parent = GetParent();
    if (parent && parent->GetTypeId() == kTypeFigureCache)
        if (PoseCache* pose = static_cast<FigureCache*>(parent)->NewPose(true))
            pose->OpenDocument();
    return 1;
}

CVeskDoc* PoseCache::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}

const PropertyPageEntry* PoseCache::GetPropertyPages() const {
    return kPosePages;
}

void PoseCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kPoseFilePage) {
        const bool embedded = IsEmbedded();
        const bool binary = HasFlags(ObjectFlags::Binary);
        panel.CheckDlgButton(kPoseEmbedButton, embedded ? 1 : 0);
        panel.CheckDlgButton(kPoseSeparateFileButton, embedded ? 0 : 1);
        panel.CheckDlgButton(kPoseAsciiButton, binary ? 0 : 1);
        panel.CheckDlgButton(kPoseBinaryButton, binary ? 1 : 0);
        panel.SetItemText(kPoseFileNameText, GetName().CStr());
        for (int id : {kPoseFileNameText, kPoseFormatGroup, kPoseAsciiButton, kPoseBinaryButton})
            panel.EnableItem(id, !embedded);
        panel.EnableItem(kPoseSeparateFileButton, HasFlags(ObjectFlags::HasFile));
    }
    panel.RepaintNow();
}
