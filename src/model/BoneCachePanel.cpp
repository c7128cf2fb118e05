// A bone definition on the property panel: the Bone page's draw modes, colour, attachment and
// hiding, and the Position page's pivot, end and roll, with the joint rules that keep attached
// bones joined when a coordinate is typed in.
#include "model/BoneCache.h"

#include "choreography/ScriptObject.h"
#include "foundation/Angles.h"
#include "foundation/PageEdit.h"
#include "model/Bone.h"
#include "model/CacheInstances.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBonePage = 188;
constexpr int kBonePositionPage = 191;

constexpr int kControlBound = 1169;
constexpr int kControlVector = 1170;
constexpr int kControlCurved = 1171;
constexpr int kControlWireframe = 1361;
constexpr int kControlShaded = 1362;
constexpr int kControlBoneColor = 1068;
constexpr int kControlAttached = 1031;
constexpr int kControlHideBone = 1354;
constexpr int kControlRoll = 256;

constexpr int kControlPivotX = 1035;
constexpr int kControlPivotY = 1036;
constexpr int kControlPivotZ = 1037;
constexpr int kControlEndX = 1038;
constexpr int kControlEndY = 1040;
constexpr int kControlEndZ = 1043;

// The draw-mode icons of the Bone page's radio buttons and check boxes, in control order.
constexpr int kDrawModeIcons[][2] = {{kControlBound, 212},
                                     {kControlVector, 210},
                                     {kControlCurved, 211},
                                     {kControlWireframe, 408},
                                     {kControlShaded, 409}};

// Patch display modes of SegmentCache::SetPatchDrawMode.
constexpr int kPatchModeShaded = 5;
// Patches have their own numbering beside the display codes of SetDisplayFlagsRecursive: its code
// 4 (Invisible) reaches the patches as this 7, and its code 6 sends them nothing.
constexpr int kPatchModeNotShaded = 7;

// The edit's value, the component it writes, and whether it moves the pivot.
struct CoordinateEdit {
    int controlId;
    // Also tells SetCoordinateFromEdit which joint moved: compared with &BoneCache::pivot, it
    // picks joint mode 0 or 1.
    Vec3 BoneCache::*joint;
    float Vec3::*component;
};

// Drives both directions: FillPropertyPanel writes each row's component into its edit, and the
// setters look their row up by control id. A new row is filled without further code, but typing
// into it also needs a setter and a case in HandleCommand.
constexpr CoordinateEdit kCoordinateEdits[] = {
    {kControlPivotX, &BoneCache::pivot, &Vec3::x}, {kControlPivotY, &BoneCache::pivot, &Vec3::y},
    {kControlPivotZ, &BoneCache::pivot, &Vec3::z}, {kControlEndX, &BoneCache::end, &Vec3::x},
    {kControlEndY, &BoneCache::end, &Vec3::y},     {kControlEndZ, &BoneCache::end, &Vec3::z},
};

// Null for an id outside the table. SetCoordinateFromEdit uses the answer unchecked, so its
// callers must pass one of the six ids above.
const CoordinateEdit* FindCoordinateEdit(int controlId) {
    for (const CoordinateEdit& edit : kCoordinateEdits)
        if (edit.controlId == controlId)
            return &edit;
    return nullptr;
}

// (3,0,4) has length 5 and gives (0.6,0,0.8). A zero vector comes back unchanged, which avoids a
// division by zero when two joints coincide.
Vec3 UnitOrAsIs(const Vec3& direction) {
    const float length = direction.Length();
    return length > 0 ? direction * (1 / length) : direction;
}

void RedrawViewsShowing(VeskObject& object) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(object));
}

// Null when the definition has no owner or its owner is another kind of object than a model, so
// callers that walk the figures must test it.
FigureCache* ModelOf(const BoneCache& definition) {
    return dynamic_cast<FigureCache*>(definition.owner);
}

void RefreshViewsOfDefinition(BoneCache& definition) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(definition, WorkspaceHost::ViewRequest::RefreshBoneCache);
    // An action or choreography window shows the model's figures, not its definitions: it
    // draws them again too, once.
    const std::vector<CVeskDoc*> refreshed = workspace.DocumentsShowing(definition);
    // Filled without repeats. If document A shows the definition and document B shows two placed
    // figures of the model, the list ends as B alone: A was served by the request above, and B's
    // second figure finds it already listed.
    std::vector<CVeskDoc*> placing;
    if (FigureCache* model = ModelOf(definition))
        for (Figure* figure : model->FigureInstances())
            for (CVeskDoc* document : workspace.DocumentsShowing(*figure))
                if (std::find(refreshed.begin(), refreshed.end(), document) == refreshed.end() &&
                    std::find(placing.begin(), placing.end(), document) == placing.end())
                    placing.push_back(document);
    workspace.RedrawViews(placing);
}

// Sets or clears `bit` of the definition's flags by the check box's state.
void TakeCheckState(BoneCache& definition, int controlId, std::uint32_t bit) {
    if (GetPropertyDialog().IsDlgButtonChecked(controlId))
        definition.boneFlags |= bit;
    else
        definition.boneFlags &= ~bit;
}

} // namespace

void BoneCache::InitPropertyPage(int dialogId) {
    if (dialogId != kBonePage)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    for (const auto& [controlId, iconId] : kDrawModeIcons)
        panel.SetItemIcon(controlId, iconId);
}

void BoneCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // -1 stands for whichever page the panel shows now.
    const int page = dialogId == -1 ? panel.ShownPageId() : dialogId;
    if (page == kBonePage) {
        panel.CheckDlgButton(kControlAttached, (boneFlags & kBoneChained) ? 1 : 0);
        // The box can be switched only under a parent bone definition, because attaching takes the
        // pivot from that parent's end.
        panel.EnableItem(kControlAttached, dynamic_cast<BoneCache*>(GetParent()) != nullptr);
        panel.SetWellColor(kControlBoneColor, color);
        panel.CheckDlgButton(kControlHideBone, (boneFlags & kBoneHidden) ? 1 : 0);
        // The default flags 0x1C split into 0xC, mode 3 (Curved), and 0x10, Wireframe: that checks
        // Curved and Wireframe and leaves Shaded clear.
        const int mode = GetDrawMode();
        panel.CheckDlgButton(kControlBound, mode == kDrawModeBound ? 1 : 0);
        panel.CheckDlgButton(kControlVector, mode == kDrawModeVector ? 1 : 0);
        panel.CheckDlgButton(kControlCurved, mode == kDrawModeCurved ? 1 : 0);
        panel.CheckDlgButton(kControlWireframe, (boneFlags & kBoneWireframe) ? 1 : 0);
        panel.CheckDlgButton(kControlShaded, (boneFlags & kBoneShaded) ? 1 : 0);
    } else if (page == kBonePositionPage) {
        for (const CoordinateEdit& edit : kCoordinateEdits)
            panel.SetItemFloat(edit.controlId, (this->*edit.joint).*edit.component);
        // Roll is a turn to apply, not a stored angle, so there is no value of the definition to
        // show here.
        panel.SetItemInt(kControlRoll, 0);
    }
}

// Answers 1 for a control handled here and 0 otherwise. For the draw-mode, Wireframe and Shaded
// controls, Shift widens the change from this definition to its whole subtree. In the EditFromPage
// calls, the first function changes the definition and the second brings the views up to date.
int BoneCache::HandleCommand(int id, int notificationCode) {
    const bool shift = Host().IsShiftDown();
    switch (id) {
    case kControlBound:
    case kControlVector:
    case kControlCurved: {
        const int mode = id == kControlBound    ? kDrawModeBound
                         : id == kControlVector ? kDrawModeVector
                                                : kDrawModeCurved;
        if (shift) {
            // The draw modes 1 to 3 serve directly as display codes. Passing false for siblings
            // keeps the change to this definition and its descendants.
            SetDisplayFlagsRecursive(this, mode, false);
            RedrawViewsShowing(*this);
        } else {
            EditFromPage(
                *this,
                [&] {
                    SetDrawMode(mode);
                    if (SegmentCache* segment = AsSegmentCache())
                        segment->SetPatchDrawMode(mode);
                },
                [this] { RedrawViewsShowing(*this); });
        }
        return 1;
    }
    case kControlWireframe:
        if (shift) {
            // The check box's state is not read here: each bone flips its own bit. If this bone
            // has Wireframe on and its child has it off, the result is off here and on for the
            // child.
            SetDisplayFlagsRecursive(this, 6, false);
            RedrawViewsShowing(*this);
        } else {
            EditFromPage(
                *this, [&] { TakeCheckState(*this, id, kBoneWireframe); },
                [this] { RedrawViewsShowing(*this); });
        }
        return 1;
    case kControlShaded:
        if (shift) {
            SetDisplayFlagsRecursive(this, 5, false);
            RedrawViewsShowing(*this);
        } else {
            EditFromPage(
                *this,
                [&] {
                    // The flag must be written first, since the patch mode below is chosen from
                    // its new value.
                    TakeCheckState(*this, id, kBoneShaded);
                    if (SegmentCache* segment = AsSegmentCache())
                        segment->SetPatchDrawMode((boneFlags & kBoneShaded) ? kPatchModeShaded
                                                                            : kPatchModeNotShaded);
                },
                [this] { RedrawViewsShowing(*this); });
        }
        return 1;
    case kControlHideBone:
        EditFromPage(
            *this, [&] { TakeCheckState(*this, id, kBoneHidden); }, [] {});
        return 1;
    case kControlAttached:
        SetAttached(GetPropertyDialog().IsDlgButtonChecked(id) != 0);
        return 1;
    case kControlBoneColor:
        TakeWellColor();
        return 1;
    case kControlPivotX:
        SetPivotX();
        return 1;
    case kControlPivotY:
        SetPivotY();
        return 1;
    case kControlPivotZ:
        SetPivotZ();
        return 1;
    case kControlEndX:
        SetEndX();
        return 1;
    case kControlEndY:
        SetEndY();
        return 1;
    case kControlEndZ:
        SetEndZ();
        return 1;
    case kControlRoll:
        // Roll adds to the present angle, so it is taken once, when the edit loses focus. Acting
        // on each keystroke would turn the bone by 9 degrees on the way to typing 90.
        if (notificationCode != kNotifyKillFocus)
            return 0;
        ApplyRoll();
        return 1;
    default:
        return 0;
    }
}

namespace {

// One coordinate setter: the component from its edit, the roll handle turned with the bone,
// the neighbours joined (mode 0 after the pivot, 1 after the end), the views and placed
// instances told.
void SetCoordinateFromEdit(BoneCache& definition, int controlId) {
    const CoordinateEdit* edit = FindCoordinateEdit(controlId);
    // Both directions must be taken before the joint is written: PlaceRollHandle compares the
    // bone's old direction with its new one to carry the roll over.
    const Vec3 oldDirection = definition.end - definition.pivot;
    const Vec3 rollDirection = UnitOrAsIs(definition.rollHandle - definition.pivot);
    float value = 0;
    GetPropertyDialog().GetItemFloat(controlId, value);
    EditFromPage(
        definition,
        [&] {
            (definition.*edit->joint).*edit->component = value;
            definition.PlaceRollHandle(oldDirection, rollDirection);
            // Runs after the component is stored because the neighbours copy the joint's new
            // position. A pivot edit concerns the parent's end, an end edit the children's pivots.
            definition.UpdateJointsInDocuments(edit->joint == &BoneCache::pivot ? 0 : 1);
        },
        [&] {
            // The views draw from the frames made again, not from those of the old joints.
            definition.AfterJointsMoved();
            RefreshViewsOfDefinition(definition);
        });
}

} // namespace

void BoneCache::SetPivotX() {
    SetCoordinateFromEdit(*this, kControlPivotX);
}
void BoneCache::SetPivotY() {
    SetCoordinateFromEdit(*this, kControlPivotY);
}
void BoneCache::SetPivotZ() {
    SetCoordinateFromEdit(*this, kControlPivotZ);
}
void BoneCache::SetEndX() {
    SetCoordinateFromEdit(*this, kControlEndX);
}
void BoneCache::SetEndY() {
    SetCoordinateFromEdit(*this, kControlEndY);
}
void BoneCache::SetEndZ() {
    SetCoordinateFromEdit(*this, kControlEndZ);
}

namespace {

// Moves one end of `cache` to `point` and turns its roll handle with the bone.
void MoveDefinitionJoint(BoneCache& cache, Vec3 BoneCache::*joint, const Vec3& point) {
    // The other joint stays put, so the bone may change length as well as direction. Moving the
    // end from (0,10,0) to (0,0,20) with the pivot at the origin turns the roll handle and puts it
    // 0.4 * 20 = 8 from the pivot.
    const Vec3 oldDirection = cache.end - cache.pivot;
    const Vec3 rollDirection = UnitOrAsIs(cache.rollHandle - cache.pivot);
    cache.*joint = point;
    cache.PlaceRollHandle(oldDirection, rollDirection);
}

} // namespace

// Mode 0 brings the parent's end to this pivot, 1 brings the children's pivots to this end, and 3
// does both. The chained flag of the lower bone decides each joint: this one's towards the parent,
// each child's towards this one. One level is enough below: a child's end does not move, so bones
// attached to it stay joined.
void BoneCache::UpdateJointsInDocuments(int mode) {
    // With a bound instance the work goes to that bone, and the definition walk below is skipped.
    if (boundInstance) {
        boundInstance->UpdateChainedJoints(mode);
        return;
    }
    // A model placed nowhere has no instance to walk: its definitions keep the joints.
    if ((mode == 0 || mode == 3) && (boneFlags & kBoneChained))
        if (auto* parent = dynamic_cast<BoneCache*>(GetParent()))
            MoveDefinitionJoint(*parent, &BoneCache::end, pivot);
    if (mode == 1 || mode == 3)
        for (BoneCache* child = GetFirstChildCache(); child; child = child->GetNextSiblingCache())
            if (child->boneFlags & kBoneChained)
                MoveDefinitionJoint(*child, &BoneCache::pivot, end);
}

void BoneCache::ApplyRoll() {
    float degrees = 0;
    GetPropertyDialog().GetItemFloat(kControlRoll, degrees);
    // The bone lies along +z in its own frame, so a roll is a turn about z there. The sign is
    // reversed: 90 typed gives about -1.571 radians.
    const Matrix34 turn = RotationZ(-degrees / kDegreesPerRadian);
    EditFromPage(
        *this,
        [&] {
            // The handle goes into the bone's frame, is turned there and comes back through the
            // inverse. Both steps need the base matrix from before the roll. Since the pivot is
            // that frame's origin, the turn keeps the handle's distance from it.
            const Vec3 inBoneFrame = baseMatrix.TransformPoint(rollHandle);
            rollHandle = baseMatrix.InverseRigid().TransformPoint(turn.TransformPoint(inBoneFrame));
            // Makes the base matrix again from the turned handle. It must come after the two
            // conversions above and before the instances take their rest matrix from it.
            Bone::ComputeBaseOrientation(*this);
            // Each placed instance's matching bone gets the inverse, which leads from the bone's
            // frame to model space. Links without an instance and instances without such a bone
            // are passed over.
            if (owner)
                for (InstanceLink* link = owner->instances; link; link = link->next)
                    if (Bone* bone = link->instance ? link->instance->FindByCache(this) : nullptr)
                        bone->restMatrix = baseMatrix.InverseRigid();
        },
        [this] {
            // Clears the typed turn, so a later loss of focus does not apply it again.
            ShowRoll(0);
            RefreshViewsOfDefinition(*this);
            MarkCacheInstancesChanged(ModelOf(*this));
        });
}

void BoneCache::ShowRoll(int degrees) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (panel.ShownPageId() != kBonePositionPage)
        return;
    panel.SetItemInt(kControlRoll, degrees);
    panel.RepaintNow();
}

void BoneCache::SetAttached(bool attached) {
    EditFromPage(
        *this,
        [&] {
            if (attached) {
                // Under a parent that is no bone definition the pivot stays, yet the flag below is
                // still set. Detaching clears the flag and leaves the pivot where it is.
                if (const auto* parent = dynamic_cast<const BoneCache*>(GetParent()))
                    pivot = parent->end;
                boneFlags |= kBoneChained;
            } else {
                boneFlags &= ~kBoneChained;
            }
            // Comes after the pivot and flag have their final values, for attaching and detaching
            // alike.
            AfterJointsMoved();
            PrepareInstanceChains(this);
        },
        [&] {
            // Detaching moves no joint, so only attaching asks the views for a refresh.
            if (attached)
                RefreshViewsOfDefinition(*this);
        });
}

void BoneCache::TakeWellColor() {
    EditFromPage(
        *this, [this] { SetColor(GetPropertyDialog().GetWellColor(kControlBoneColor)); },
        [this] {
            WorkspaceHost& workspace = Host().Workspace();
            FigureCache* model = ModelOf(*this);
            if (!model)
                return;
            for (Figure* figure : model->FigureInstances()) {
                Bone* bone = figure->FindByCache(this);
                // Figures that no document shows are passed over: their bone is neither bound nor
                // drawn again.
                if (!bone || workspace.DocumentsShowing(*figure).empty())
                    continue;
                // Set before the requests for this bone. After the loop the definition is bound to
                // the bone of the last figure that passed the test above.
                boundInstance = bone;
                workspace.RequestViewsOfObject(*bone, WorkspaceHost::ViewRequest::RenderObject);
                if (AsSegmentCache())
                    workspace.NotifyBonesModeViews(*this);
            }
        });
}

BoneCache* BoneCache::SetDisplayFlagsRecursive(BoneCache* cache, int code, bool siblings) {
    BoneCache* reached = cache;
    // `siblings` governs the top level alone; the recursion passes true, so all children of a
    // visited definition are reached.
    for (; cache; cache = siblings ? cache->GetNextSiblingCache() : nullptr) {
        reached = cache;
        cache->SetModified();
        SegmentCache* segment = cache->AsSegmentCache();
        // 0 means the patches are left alone, as for Wireframe, which changes the bone's own flag
        // only.
        int patchMode = 0;
        switch (code) {
        case kDrawModeVector:
        case kDrawModeBound:
        case kDrawModeCurved:
            cache->SetDrawMode(code);
            patchMode = code;
            break;
        case 4:
            // The mode bits survive: 0x1C becomes 0x0C, still Curved, so switching Wireframe on
            // again brings back the earlier draw mode.
            cache->boneFlags &= ~(kBoneWireframe | kBoneShaded);
            patchMode = kPatchModeNotShaded;
            break;
        case 5:
            cache->boneFlags ^= kBoneShaded;
            patchMode = (cache->boneFlags & kBoneShaded) ? kPatchModeShaded : kPatchModeNotShaded;
            break;
        case 6:
            cache->boneFlags ^= kBoneWireframe;
            break;
        default:
            break;
        }
        if (segment && patchMode)
            segment->SetPatchDrawMode(patchMode);
        SetDisplayFlagsRecursive(cache->GetFirstChildCache(), code, true);
    }
    // The last definition visited at this level, not a descendant; null when the call was given
    // null.
    return reached;
}
