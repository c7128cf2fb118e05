// The pages of a skeletal channel (and its camera, light and choreography forms): the item check
// list, then the bone's translation, scale and rotation at the current frame, shown and keyed
// locally or in the world through the first bone that shows the channel; and the commands that
// add a constraint to the channel.
#include "animation/ChannelUserLink.h"
#include "animation/Constraint.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "animation/SkeletalChannelOptions.h"
#include "foundation/Angles.h"
#include "foundation/Matrix.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <cmath>

namespace {

using PanelViewRequest = WorkspaceHost::ViewRequest;
using PanelBits = SkeletalChannelOptions;

// Shows a channel's items on the property pages and turns typed values back into keys, both
// steered by one shared word of display flags. FillPropertyPanel reads the items at the current
// frame time and converts them for display; when an edit loses focus, HandleCommand calls
// KeyFromPanel, which converts the other way and sets keys at the current frame time, and then
// ShowKeyedPose has the bones redrawn. Commands that change the flag word only refill the page and
// key nothing. The constraint commands take a separate path through NewConstraint.
constexpr int kSkeletalChannelMenu = 176;

constexpr int kTranslatePage = 230;
constexpr int kScalePage = 231;
constexpr int kRotatePage = 232;

// The edits stand in x, y, z order, because the array index is added to the X item to find the
// item to key. The scale edits follow the same rule.
constexpr int kTranslateEdits[3] = {1265, 1266, 1267};
constexpr int kScaleEdits[3] = {1248, 1249, 1250};
// What these edits hold depends on the angle form: two direction angles and the roll, three Euler
// angles, or a direction's x, y, z with the roll in the fourth.
constexpr int kRotateEdits[4] = {1227, 1228, 1229, 1230};
constexpr int kControlLocalTranslation = 1231;
constexpr int kControlGlobalTranslation = 1232;
constexpr int kControlSpherical = 1019;
constexpr int kControlEuler = 1020;
constexpr int kControlVector = 1025;
constexpr int kControlGlobalAngles = 1219;
constexpr int kAxisLabels[3] = {1224, 1225, 1226};
constexpr int kSphericalLabels[3] = {1220, 1221, 1222};
constexpr int kVectorRollLabel = 1223;

constexpr int kTargetButton = 1408;

constexpr PropertyPageEntry kSkeletalChannelPages[] = {{kStringGeneral, Channel::kChannelPage, 0},
                                                       {kStringTranslate, kTranslatePage, 0},
                                                       {kStringScale, kScalePage, 0},
                                                       {kStringRotate, kRotatePage, 0}};

// An asked page of -1 stands for whichever page is shown.
bool Shows(int asked, int page) {
    return asked == page || asked == -1;
}

// The value starts at zero, so a read that stores nothing yields 0.
float TypedFloat(int control) {
    float value = 0;
    GetPropertyDialog().GetItemFloat(control, value);
    return value;
}

// The bone's frame into the world: its parent bone's world matrix times its placement. Null
// when no bone shows the channel, and when that matrix flattens an axis: typed world values
// could not be turned back into the bone's frame, so the pages show local values then.
const Bone* WorldUser(const SkeletalChannel& channel) {
    // Only the first link counts, even when several bones show the channel.
    const Bone* bone = channel.users ? channel.users->bone : nullptr;
    if (!bone)
        return nullptr;
    const Mat3 parent = Mat3::FromMatrix34(bone->GetParentTransform());
    // The triple product of the rows is the volume the parent's axes span. A uniform scale of 0.01
    // gives about 1e-6 and passes, while 0.00001 gives about 1e-15 and is refused. The finite test
    // is needed besides, since an infinite value would pass the size test.
    const float determinant = parent.row[0].Dot(parent.row[1].Cross(parent.row[2]));
    return std::isfinite(determinant) && std::fabs(determinant) > 1e-12f ? bone : nullptr;
}

Matrix34 BoneToWorld(const Bone& bone) {
    return bone.GetParentTransform() * bone.restMatrix;
}

// The factors stand in the reverse order of BoneToWorld, as undoing a product requires: the
// parent's part is undone first, the rest placement last. InverseRigid relies on restMatrix
// holding rotation and translation only.
Matrix34 WorldToBone(const Bone& bone) {
    return bone.restMatrix.InverseRigid() * GetParentBoneTransform(bone);
}

// The direction is a copy, so the caller's vector stays as it was. It is rotated and not
// transformed as a point, because a direction has no position to shift.
Vec3 DirectionToBoneFrame(const Bone& bone, Vec3 direction) {
    WorldToBone(bone).RotateVector(direction);
    return direction;
}

} // namespace

std::uint32_t& SkeletalChannelPanelFlags() {
    // One static word serves all channels, and callers change it through the returned reference.
    // Both global bits start clear, so pages open with local values.
    static std::uint32_t flags = PanelBits::Vector;
    return flags;
}

void SetSkeletalAngleType(std::uint32_t type) {
    std::uint32_t& flags = SkeletalChannelPanelFlags();
    // The old form is cleared before the new one is set, and the global bits survive. With 0x1C,
    // choosing Euler gives 0x18 | 0x02 = 0x1A.
    flags = (flags & ~PanelBits::AngleTypeMask) | (type & PanelBits::AngleTypeMask);
}

int SkeletalChannel::GetPropertyTitleId() const {
    return kStringActionChannelProperties;
}

const PropertyPageEntry* SkeletalChannel::GetPropertyPages() const {
    return kSkeletalChannelPages;
}

int SkeletalChannel::GetContextMenuId() const {
    return kSkeletalChannelMenu;
}

void ShowRotatePageAngleForm() {
    PropertyDialogHost& panel = GetPropertyDialog();
    const std::uint32_t type = SkeletalChannelPanelFlags() & PanelBits::AngleTypeMask;
    panel.CheckDlgButton(kControlSpherical, type == PanelBits::Spherical);
    panel.CheckDlgButton(kControlEuler, type == PanelBits::Euler);
    panel.CheckDlgButton(kControlVector, type == PanelBits::Vector);
    const bool spherical = type == PanelBits::Spherical;
    const bool vector = type == PanelBits::Vector;
    for (int label : kSphericalLabels)
        panel.ShowItem(label, spherical);
    // The axis labels serve the Euler and the vector form alike.
    for (int label : kAxisLabels)
        panel.ShowItem(label, !spherical);
    panel.ShowItem(kVectorRollLabel, vector);
    // The other forms fit in three edits, so the fourth is hidden with its label.
    panel.ShowItem(kRotateEdits[3], vector);
}

void SkeletalChannel::InitPropertyPage(int dialogId) {
    if (dialogId == kRotatePage)
        ShowRotatePageAngleForm();
    Channel::InitPropertyPage(dialogId);
}

void SkeletalChannel::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // A request for a page that is not on show does nothing; the controls written below belong to
    // the shown page.
    if (!Shows(dialogId, shown))
        return;
    const float now = Host().Workspace().GetCurrentFrameTime();
    const std::uint32_t flags = SkeletalChannelPanelFlags();
    // The world conversion needs both the global flag and a usable bone. KeyFromPanel tests the
    // same pair, so typed values are read in the frame in which they were shown.
    const Bone* user = WorldUser(*this);
    switch (shown) {
    case kTranslatePage: {
        const bool global = flags & PanelBits::GlobalTranslation;
        panel.CheckDlgButton(kControlLocalTranslation, !global);
        panel.CheckDlgButton(kControlGlobalTranslation, global);
        Vec3 t = GetItemVec3(kItemXTranslate, now);
        // Translation is converted as a point, so the shown value includes where the bone's frame
        // sits in the world.
        if (global && user)
            t = BoneToWorld(*user).TransformPoint(t);
        panel.SetItemFloat(kTranslateEdits[0], t.x);
        panel.SetItemFloat(kTranslateEdits[1], t.y);
        panel.SetItemFloat(kTranslateEdits[2], t.z);
        break;
    }
    case kScalePage:
        for (int axis = 0; axis < 3; ++axis)
            panel.SetItemFloat(kScaleEdits[axis], GetItemValue(kItemXScale + axis, now));
        break;
    case kRotatePage: {
        Vec3 o = GetItemVec3(kItemXOrient, now);
        const float roll = GetItemValue(kItemRoll, now);
        const bool global = flags & PanelBits::GlobalAngles;
        if (global && user)
            BoneToWorld(*user).RotateVector(o);
        panel.CheckDlgButton(kControlGlobalAngles, global);
        switch (flags & PanelBits::AngleTypeMask) {
        // The first angle is measured from +z, the second about z starting from +y. The direction
        // (-1, 0, 0) shows as 90 and 90, and KeyFromPanel turns these two back into (-1, 0, 0).
        case PanelBits::Spherical:
            panel.SetItemFloat(kRotateEdits[0],
                               Atan2Degrees(std::sqrt(o.x * o.x + o.y * o.y), o.z));
            panel.SetItemFloat(kRotateEdits[1], Atan2Degrees(-o.x, o.y));
            panel.SetItemFloat(kRotateEdits[2], roll);
            break;
        case PanelBits::Euler: {
            // The matrix carries +z onto the direction. The roll is multiplied on the right, so it
            // acts about z before that tilt, and it is changed to radians first.
            Matrix34 r = RotationBetween(Vec3(0, 0, 1), o);
            if (roll != 0)
                r = r * RotationZ(roll / kDegreesPerRadian);
            Vec3 angles;
            angles.SetEulerFromMatrix(r);
            panel.SetItemFloat(kRotateEdits[0], angles.x);
            panel.SetItemFloat(kRotateEdits[1], angles.y);
            panel.SetItemFloat(kRotateEdits[2], angles.z);
            break;
        }
        default:
            panel.SetItemFloat(kRotateEdits[0], o.x);
            panel.SetItemFloat(kRotateEdits[1], o.y);
            panel.SetItemFloat(kRotateEdits[2], o.z);
            panel.SetItemFloat(kRotateEdits[3], roll);
            break;
        }
        break;
    }
    case kChannelPage:
        Channel::FillPropertyPanel(-1);
        break;
    default:
        break;
    }
}

// Returns true when the id is an edit of the current form and has been keyed. On false nothing was
// keyed, and HandleCommand passes the id on to Channel.
bool SkeletalChannel::KeyFromPanel(int id) {
    const float now = Host().Workspace().GetCurrentFrameTime();
    const std::uint32_t flags = SkeletalChannelPanelFlags();
    const Bone* user = WorldUser(*this);
    auto key = [&](int item, float value) { SetItemKey(item, now, value); };
    // Writes all three orient items together, because turning a direction into the bone's frame
    // can change each component.
    auto keyOrient = [&](Vec3 o) {
        if ((flags & PanelBits::GlobalAngles) && user)
            o = DirectionToBoneFrame(*user, o);
        key(kItemXOrient, o.x);
        key(kItemYOrient, o.y);
        key(kItemZOrient, o.z);
    };
    for (int axis = 0; axis < 3; ++axis) {
        if (id == kTranslateEdits[axis]) {
            // One world axis can run along any mix of the bone's axes, so all three edits are read
            // and all three items keyed. For a bone turned 90 degrees about z, a new world x lands
            // in the bone's y.
            if ((flags & PanelBits::GlobalTranslation) && user) {
                const Vec3 p = WorldToBone(*user).TransformPoint({TypedFloat(kTranslateEdits[0]),
                                                                  TypedFloat(kTranslateEdits[1]),
                                                                  TypedFloat(kTranslateEdits[2])});
                key(kItemXTranslate, p.x);
                key(kItemYTranslate, p.y);
                key(kItemZTranslate, p.z);
            } else {
                // In the local frame an edit matches one item, so the other two axes get no key.
                key(kItemXTranslate + axis, TypedFloat(id));
            }
            return true;
        }
        if (id == kScaleEdits[axis]) {
            key(kItemXScale + axis, TypedFloat(id));
            return true;
        }
    }
    // Position of the edit among the four rotate edits; -1 means the id is none of them.
    int rotateEdit = -1;
    for (int at = 0; at < 4; ++at)
        if (id == kRotateEdits[at])
            rotateEdit = at;
    if (rotateEdit < 0)
        return false;
    switch (flags & PanelBits::AngleTypeMask) {
    case PanelBits::Spherical:
        // The third edit is the roll and is keyed alone. Either of the first two needs both
        // angles, since the direction depends on the pair.
        if (rotateEdit == 2) {
            key(kItemRoll, TypedFloat(id));
        } else if (rotateEdit < 2) {
            const float latitude = TypedFloat(kRotateEdits[0]) / kDegreesPerRadian;
            const float longitude = TypedFloat(kRotateEdits[1]) / kDegreesPerRadian;
            // With the first angle 90 and the second 0 this gives (0, 1, 0), a vector of unit
            // length for any angles.
            keyOrient({-std::sin(longitude) * std::sin(latitude),
                       std::cos(longitude) * std::sin(latitude), std::cos(latitude)});
        } else {
            return false;
        }
        return true;
    case PanelBits::Euler: {
        if (rotateEdit > 2)
            return false;
        // The arguments go in z, y, x order, so the third edit is passed first.
        const Matrix34 r = EulerRotationZYX(
            TypedFloat(kRotateEdits[2]), TypedFloat(kRotateEdits[1]), TypedFloat(kRotateEdits[0]));
        // The turned +z becomes the orient direction; the turned +y is what the roll is taken
        // from.
        Vec3 o(0, 0, 1), u(0, 1, 0);
        r.RotateVector(o);
        r.RotateVector(u);
        keyOrient(o);
        key(kItemRoll, Atan2Degrees(-u.x, u.y));
        return true;
    }
    default:
        if (rotateEdit < 3 && (flags & PanelBits::GlobalAngles) && user) {
            // The page shows the world direction: what is typed is one too.
            keyOrient({TypedFloat(kRotateEdits[0]), TypedFloat(kRotateEdits[1]),
                       TypedFloat(kRotateEdits[2])});
            return true;
        }
        // Here each edit stands for one item. The roll comes this way even with global angles on,
        // since it is shown unconverted too.
        key(rotateEdit < 3 ? kItemXOrient + rotateEdit : kItemRoll, TypedFloat(id));
        return true;
    }
}

// Each bone drops its evaluated pose and its figures are marked before the views are asked to
// redraw, as a redraw requested first could still show the old pose.
void SkeletalChannel::ShowKeyedPose() {
    WorkspaceHost& workspace = Host().Workspace();
    for (ChannelUserLink* link = users; link; link = link->next) {
        Bone& bone = *link->bone;
        bone.ForgetEvaluatedPose();
        MarkFiguresWithDirtyBones(bone);
        workspace.RequestViewsOfObject(bone, PanelViewRequest::RedrawAfterKeying);
    }
}

// Creates the constraint without attaching it; the caller must take the object over. Any command
// without a case of its own, kCommandNewSphericalLimits among them, gets spherical limits.
Constraint* SkeletalChannel::MakeConstraint(int command) {
    switch (command) {
    case kCommandNewKinematic:
        return new TargetChainToConstraint;
    case kCommandNewPath:
        return new PathConstraint;
    case kCommandNewAimAt:
        return new AimAtConstraint;
    case kCommandNewTranslateTo:
        return new TranslateToConstraint;
    case kCommandNewOrientLike:
        return new OrientLikeConstraint;
    case kCommandNewAimRollAt:
        return new AimRollAtConstraint;
    case kCommandNewAimLikeTwo:
        return new AimLikeTwoConstraint;
    case kCommandNewAimRollLikeTwo:
        return new AimRollLikeTwoConstraint;
    default:
        break;
    }
    auto* limits = new SphericalLimits;
    if (limits) {
        // The first angle spans 0 to 180 and the other two -180 to 180, so new limits start at
        // their full ranges.
        constexpr float kLowest[3] = {0, -180, -180};
        for (int at = 0; at < 3; ++at) {
            limits->minimum[at] = kLowest[at];
            limits->maximum[at] = 180;
        }
    }
    return limits;
}

void SkeletalChannel::NewConstraint(int command) {
    Constraint* made = MakeConstraint(command);
    if (!made)
        return;
    // The name is set before the constraint joins the channel and the project tree, so it is in
    // place when the tree entry is made.
    made->UpdateName();
    AppendChild(made);
    made->AddToProjectTree(true);
    // The one-target kinds go on to pick their target in the views.
    if (command >= kCommandNewKinematic && command <= kCommandNewAimRollAt)
        made->HandleCommand(kTargetButton, 0);
}

int SkeletalChannel::HandleCommand(int id, int notificationCode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    std::uint32_t& flags = SkeletalChannelPanelFlags();
    // This range test, like the one in NewConstraint, relies on the order of the command ids; a
    // new id inside the range is taken as a constraint command.
    if (id >= kCommandNewKinematic && id <= kCommandNewSphericalLimits) {
        NewConstraint(id);
        return 1;
    }
    switch (id) {
    case kControlLocalTranslation:
    case kControlGlobalTranslation:
        flags = id == kControlGlobalTranslation ? flags | PanelBits::GlobalTranslation
                                                : flags & ~PanelBits::GlobalTranslation;
        FillPropertyPanel(-1);
        return 1;
    case kControlGlobalAngles:
        // This control is a toggle, unlike the translation pair above, where each button sets its
        // own state and pressing it twice changes nothing.
        flags ^= PanelBits::GlobalAngles;
        FillPropertyPanel(-1);
        return 1;
    case kControlSpherical:
    case kControlEuler:
    case kControlVector:
        SetSkeletalAngleType(id == kControlSpherical ? PanelBits::Spherical
                             : id == kControlEuler   ? PanelBits::Euler
                                                     : PanelBits::Vector);
        // The labels and the fourth edit must suit the new form before the values are filled in.
        InitPropertyPage(kRotatePage);
        FillPropertyPanel(-1);
        return 1;
    default:
        // On the channel page the edits are left to Channel. Elsewhere the notification is tested
        // before KeyFromPanel, because that call sets keys as it checks the id.
        if (panel.ShownPageId() == Channel::kChannelPage)
            break;
        // The edits are keyed when they are left, as the channel page's value is.
        if (notificationCode == kNotifyKillFocus && KeyFromPanel(id)) {
            ShowKeyedPose();
            return 1;
        }
        break;
    }
    return Channel::HandleCommand(id, notificationCode);
}
