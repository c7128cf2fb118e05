// The commands of the project's context menu, the menu's greyed items, the project's panel
// page, and the current object read as a group or a placed object.
#include "app/Project.h"

#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/FileDialogs.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/GroupObject.h"
#include "platform/ContextMenu.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

// Carries out the project's menu commands and answers what the current object is. Commands arrive
// by id in HandleCommand and go on to the saving, importing, closing or reverting methods, while
// UpdateMenu decides beforehand which of them are greyed. The GetCurrent methods share the one
// currentObject_ pointer and find its kind by dynamic_cast, so no selection or another kind gives
// null.
constexpr int kEveryPanelPage = -1;

} // namespace

// Close and Revert can delete this object, so their cases return a constant and touch no member
// afterwards.
int Project::HandleCommand(int id, int) {
    switch (id) {
    case kCommandSave:
        SaveFile();
        return 1;
    case kCommandSaveAs:
        SaveFileAs();
        return 1;
    case kCommandNewChoreography:
        if (Chor* chor = NewChoreography(true))
            chor->OpenDocument();
        return 1;
    case kCommandImportChoreography:
        ImportChoreography();
        return 1;
    case kCommandCloseProject:
        Close();
        return 1;
    case kCommandRevertProject:
        Revert();
        return 1;
    default:
        return 0;
    }
}

// This only greys entries and never enables them. A changed project without a file loses Save too,
// but its Save As is left alone.
void Project::UpdateMenu(ContextMenu& menu) {
    if (HasFlags(ObjectFlags::HasFile) && IsSubtreeModified())
        return;
    menu.EnableMenuItem(kCommandRevertProject, false);
    menu.EnableMenuItem(kCommandSave, false);
}

void Project::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (dialogId == kEveryPanelPage || dialogId == panel.ShownPageId())
        panel.RepaintNow();
}

GroupObject* Project::GetCurrentGroup() const {
    return dynamic_cast<GroupObject*>(currentObject_);
}

BoneCache* Project::GetCurrentBoneCache() const {
    // A model is the root of its bones but not one of them: its draw modes show nowhere.
    if (auto* cache = dynamic_cast<BoneCache*>(currentObject_))
        return dynamic_cast<ObjectCache*>(cache) ? nullptr : cache;
    // Only the first entry of the channel's users is looked at, and each link on the way to its
    // bone may be null.
    auto* channel = dynamic_cast<SkeletalChannel*>(currentObject_);
    if (!channel || !channel->users || !channel->users->bone)
        return nullptr;
    return dynamic_cast<BoneCache*>(channel->users->bone->definition);
}

ScriptObject* Project::GetCurrentScriptObject() const {
    return dynamic_cast<ScriptObject*>(currentObject_);
}

void Project::ImportChoreography() {
    String path;
    String extension("cho");
    if (RunFileDialogById(kStringImportChoreography, kStringChorImportFilter, path, extension,
                          String("CHO")))
        LoadChoreographyFile(path);
}

// The question shows just the file's title, and any answer but Yes leaves the project untouched.
void Project::Revert() {
    String question = LoadStringCopy(kStringAbandonChanges);
    question.ReplaceAll(String("%1"), GetName().GetFileTitle());
    if (ShowMessage(question, kMessageYesNo) != kAnswerYes)
        return;
    // The path is copied because the name dies with the project. OpenProjectFile deletes the
    // current project itself, so it relies on the destructor having cleared that pointer.
    const String path = GetName();
    delete this;
    OpenProjectFile(path);
}
