// The pages of the one- and two-target constraints: which object and bone each target is,
// chosen from combos or picked in the views, and the enforcement keyed at the frame bar's time.
#include "animation/ChannelUserLink.h"
#include "animation/Constraint.h"
#include "animation/ConstraintPanel.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/CommandModes.h"
#include "foundation/PageEdit.h"
#include "model/Bone.h"
#include "model/TargetLifetimes.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <vector>

namespace {

// Shows each target of a constraint in an object combo and a bone combo, and turns the choices
// made there back into the target. FillPropertyPanel runs FillTargetControls once per target.
// HandleCommand sends a choice to ChooseTargetObject or ChooseTargetBone, which write the target
// and then announce the change. Both directions split on whether the constraint lies in a
// choreography: there a target is a placed object or one of its bones, elsewhere a bone of the
// document's model. Choices are read back by index, so filling and reading must build their
// listings alike.
constexpr int kOneTargetPage = 214;
constexpr int kTwoTargetPage = 216;
constexpr int kFirstTargetLabel = 1418;
constexpr int kSecondTargetObjectCombo = 1181;
constexpr int kSecondTargetLabel = 1419;
constexpr int kSecondTargetBoneCombo = 1182;

constexpr PropertyPageEntry kOneTargetPages[] = {{kStringGeneral, kOneTargetPage, 0}};
constexpr PropertyPageEntry kTwoTargetPages[] = {{kStringGeneral, kTwoTargetPage, 0}};

// The placed object a target belongs to (a placed object is its own).
Bone* TargetHolder(Bone* object) {
    // Null gives null, so callers may pass a target that has no object.
    return object && object->owner ? object->owner : object;
}

// The bone that shows the constraint's channel; null before any does.
Bone* ConstrainedBone(const Constraint& constraint) {
    // The cast also gives null for a parent of another kind. Only the first user is asked, so a
    // channel shown by several bones answers with the head of its list.
    auto* channel = dynamic_cast<SkeletalChannel*>(constraint.GetParent());
    return channel && channel->users ? channel->users->bone : nullptr;
}

// The target as the document's model has it: its own object, or its bone of that name.
Bone* TargetInModel(const ConstraintTarget& target, Bone* model) {
    if (!model || !target.RefersToThisObject())
        return nullptr;
    // An empty bone name stands for the model itself.
    return target.boneName.IsEmpty() ? model : FindScriptObjectByName(model, target.boneName);
}

// FillTargetControls and ChooseTargetObject both build their list here, so that an index in the
// combo can be looked up in it later.
std::vector<ScriptObject*> ChoreographyObjects(const Chor* choreography) {
    std::vector<ScriptObject*> objects;
    for (ScriptObject* object = ScriptObject::FirstChildObject(choreography); object;
         object = ScriptObject::NextSiblingObject(object))
        objects.push_back(object);
    return objects;
}

float TypedPanelValue(int control) {
    float value = 0;
    GetPropertyDialog().GetItemFloat(control, value);
    return value;
}

void ReturnToEditCommandMode() {
    GetApplicationSeam().SetCommandMode(kCommandModeEdit);
}

} // namespace

const PropertyPageEntry* OneTargetConstraint::GetPropertyPages() const {
    return kOneTargetPages;
}

const PropertyPageEntry* TwoTargetConstraint::GetPropertyPages() const {
    return kTwoTargetPages;
}

// The control ids are parameters because the two-target page calls this twice, once for each
// target with its own combos. Outside a choreography the object combo stays empty and disabled,
// and only the bone combo is filled.
void OneTargetConstraint::FillTargetControls(ConstraintTarget& which, int objectCombo,
                                             int objectLabel, int boneCombo) {
    PropertyDialogHost& panel = GetPropertyDialog();
    panel.ResetContent(objectCombo);
    const bool inChoreography = IsChoreographyConstraint(*this);
    panel.EnableItem(objectCombo, inChoreography);
    panel.EnableItem(objectLabel, inChoreography);
    if (inChoreography) {
        Bone* constrained = ConstrainedBone(*this);
        // The target is resolved relative to the bone that shows the channel. While no bone shows
        // it, the object the target already holds is used as it is.
        Bone* resolved = constrained ? ResolveConstraintTarget(which, *constrained) : which.object;
        const std::vector<ScriptObject*> objects =
            ChoreographyObjects(ConstraintChoreography(*this));
        int selected = -1;
        for (ScriptObject* object : objects) {
            const int index = panel.AddString(objectCombo, object->GetName().CStr());
            // The object's address travels with the item, so that ChooseTargetObject can tell
            // whether an index still means the same object.
            panel.SetItemData(objectCombo, index, reinterpret_cast<std::uintptr_t>(object));
            // The resolved target may be a bone, so its holder is compared. An unresolved target
            // has a null holder, which matches no listed object and leaves the selection at -1.
            if (object == TargetHolder(resolved) && selected < 0)
                selected = index;
        }
        // Without a target no object is chosen: the list's first object would read as the
        // target.
        panel.SetCurSel(objectCombo, selected);
        // ChooseTargetBone reads the choice with the same holder and the same `true`, and in the
        // model case below with the model and `false`. Change these arguments on both sides
        // together.
        if (which.object)
            FillObjectNameCombo(TargetHolder(which.object), boneCombo, which.object, true);
        else
            panel.ResetContent(boneCombo);
        return;
    }
    Bone* model = ConstraintDocumentModel(*this);
    if (model)
        FillObjectNameCombo(model, boneCombo, TargetInModel(which, model), false);
    else
        panel.ResetContent(boneCombo);
}

// Call this once `which` holds its new object: the edit invalidates the figure of the object found
// there at that moment.
void OneTargetConstraint::AnnounceTargetChange(ConstraintTarget& which) {
    EditFromPage(
        *this,
        [&] {
            UpdateName();
            if (which.object)
                which.object->InvalidateFigure();
        },
        [this] { RedrawConstraintViews(*this); });
}

// True only when the target was written. On false the target and the bone combo are untouched, and
// the caller leaves the command mode alone.
bool OneTargetConstraint::ChooseTargetObject(ConstraintTarget& which, int objectCombo,
                                             int boneCombo) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const std::vector<ScriptObject*> objects = ChoreographyObjects(ConstraintChoreography(*this));
    const int chosenIndex = panel.GetCurSel(objectCombo);
    // Nothing chosen gives a negative index. The upper bound covers a list that shrank after the
    // combo was filled: index 3 is refused when only 3 objects remain.
    if (chosenIndex < 0 || chosenIndex >= static_cast<int>(objects.size()))
        return false;
    ScriptObject* chosen = objects[static_cast<std::size_t>(chosenIndex)];
    // An index within range can still mean another object after objects were added or removed. The
    // stored address is only compared, never followed, so an outdated one does no harm here.
    if (panel.GetItemData(objectCombo, chosenIndex) != reinterpret_cast<std::uintptr_t>(chosen))
        return false;
    // The object itself is the whole target until one of its bones is chosen.
    which.object = chosen;
    // Every object pointer stored by these pages is stamped with the deletion count of that
    // moment; keep the two assignments together.
    which.foundAtDeletion = TargetDeletionCount();
    which.objectName = chosen->GetName();
    which.boneName = chosen->GetName();
    // Refilled for the new object, because ChooseTargetBone reads the bone combo against the
    // holder of which.object.
    FillObjectNameCombo(chosen, boneCombo, chosen, true);
    AnnounceTargetChange(which);
    return true;
}

// True whenever an entry of the combo is selected, even if it led to no bone and the target's bone
// stayed as it was.
bool OneTargetConstraint::ChooseTargetBone(ConstraintTarget& which, int boneCombo) {
    const bool inChoreography = IsChoreographyConstraint(*this);
    Bone* model = inChoreography ? nullptr : ConstraintDocumentModel(*this);
    // The choice is read against the listing the combo was filled from.
    Bone* chosen = inChoreography ? ChosenBone(boneCombo, TargetHolder(which.object), true)
                                  : ChosenBone(boneCombo, model, false);
    if (!inChoreography) {
        // Outside a choreography the target object can only be the document's model, so it is set
        // afresh before the selection is even looked at. Without a model the target is emptied,
        // names included.
        which.object = model;
        which.foundAtDeletion = TargetDeletionCount();
        if (model) {
            which.objectName = String(kThisObject);
        } else {
            which.objectName = String();
            which.boneName = String();
        }
    }
    if (GetPropertyDialog().GetCurSel(boneCombo) < 0)
        return false;
    // which.object is null when no placed object was chosen yet or the document has no model; a
    // bone alone makes no target.
    if (chosen && which.object) {
        which.object = chosen;
        which.foundAtDeletion = TargetDeletionCount();
        which.boneName = chosen->GetName();
        AnnounceTargetChange(which);
    }
    return true;
}

void OneTargetConstraint::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // An id of -1 refreshes whatever page is shown, while another id must be the shown one. With
    // page 214 shown, -1 and 214 go on and 216 returns.
    if (!panel.ShownPageId() || (dialogId != -1 && dialogId != panel.ShownPageId()))
        return;
    if (PanelShowsPage(dialogId, kOneTargetPage)) {
        panel.CheckDlgButton(kConstraintPickButton,
                             GetApplicationSeam().IsCommandMode(kCommandModePickTarget));
        FillTargetControls(target, kConstraintTargetObjectCombo, kFirstTargetLabel,
                           kConstraintTargetBoneCombo);
        // Enforcement varies with time, so the number shown belongs to the current frame only and
        // needs another fill when the frame changes.
        panel.SetItemFloat(kConstraintEnforceEdit,
                           GetEnforcement(Host().Workspace().GetCurrentFrameTime()));
    }
    panel.RepaintNow();
}

// Does not build on the one-target version, which fills its controls only for page 214.
void TwoTargetConstraint::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (!panel.ShownPageId() || (dialogId != -1 && dialogId != panel.ShownPageId()))
        return;
    if (PanelShowsPage(dialogId, kTwoTargetPage)) {
        FillTargetControls(target, kConstraintTargetObjectCombo, kFirstTargetLabel,
                           kConstraintTargetBoneCombo);
        panel.SetItemFloat(kConstraintEnforceEdit,
                           GetEnforcement(Host().Workspace().GetCurrentFrameTime()));
        FillTargetControls(secondTarget, kSecondTargetObjectCombo, kSecondTargetLabel,
                           kSecondTargetBoneCombo);
    }
    panel.RepaintNow();
}

// Returns 1 for a command that belongs to the page, even when the choice was refused or nothing
// changed, and 0 for one it does not know.
int OneTargetConstraint::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kConstraintTargetObjectCombo:
        if (ChooseTargetObject(target, kConstraintTargetObjectCombo, kConstraintTargetBoneCombo))
            ReturnToEditCommandMode();
        return 1;
    case kConstraintTargetBoneCombo:
        if (ChooseTargetBone(target, kConstraintTargetBoneCombo))
            ReturnToEditCommandMode();
        return 1;
    case kConstraintEnforceEdit:
        // A partly typed number keys nothing: the value is keyed when the edit is left.
        if (notificationCode == kNotifyKillFocus) {
            // The key is set before the redraw, so that the views show the new enforcement. They
            // are redrawn even when there is no target to invalidate.
            SetEnforcementKey(Host().Workspace().GetCurrentFrameTime(),
                              TypedPanelValue(kConstraintEnforceEdit));
            if (target.object)
                target.object->InvalidateFigure();
            RedrawConstraintViews(*this);
        }
        return 1;
    case kConstraintPickButton:
        TogglePickMode(kCommandModePickTarget);
        return 1;
    case kCommandNewChannelItem:
        return 1;
    default:
        return 0;
    }
}

// Only the second target's combos are answered here; everything else, the first target included,
// falls through to the one-target version. These two leave the command mode as it is.
int TwoTargetConstraint::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kSecondTargetObjectCombo:
        ChooseTargetObject(secondTarget, kSecondTargetObjectCombo, kSecondTargetBoneCombo);
        return 1;
    case kSecondTargetBoneCombo:
        ChooseTargetBone(secondTarget, kSecondTargetBoneCombo);
        return 1;
    default:
        return OneTargetConstraint::HandleCommand(id, notificationCode);
    }
}

// Pressing the button while its mode is on ends the mode. Each way out sets the check mark itself,
// so that the button agrees with the mode.
void Constraint::TogglePickMode(int pickMode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    ApplicationSeam& app = GetApplicationSeam();
    if (app.IsCommandMode(pickMode)) {
        app.SetCommandMode(kCommandModeEdit);
        panel.CheckDlgButton(kConstraintPickButton, 0);
        return;
    }
    CVeskDoc* document = ConstraintDocument(*this);
    if (!document) {
        // The click checked the box; without a document nothing is picked.
        panel.CheckDlgButton(kConstraintPickButton, 0);
        return;
    }
    app.SetCommandMode(pickMode);
    // The hook is optional: when none is set, picking starts all the same.
    if (const auto& show = GetConstraintPanelSeam().showViewsCursor)
        show(*document, kConstraintPickButton);
    panel.CheckDlgButton(kConstraintPickButton, 1);
}
