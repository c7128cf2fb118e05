// A control-point group on the property panel: the Selected CP page (the current point's place),
// the Group page (offset, scale and rotate edits that act once, the bias of the points) and the
// Attributes page (the group's own surface), and the running values the drags show there.
#include "model/GroupObject.h"

#include "foundation/PageEdit.h"
#include "foundation/StringMessages.h"
#include "materials/SurfaceAttributes.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupViewSeam.h"
#include "model/ModelLists.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>
#include <string>

namespace {

// Connects a control-point group to its three property pages. FillPropertyPanel writes the group's
// state to the page being shown, HandleCommand turns edits there into transforms, bias changes,
// flips or attribute changes, and the Show methods write running values without touching the
// group. Moves, scales and rotations are offered to the active view through GroupViewSeam first,
// and act on the points directly only when no hook answers true. The surfaceAttributes pointer is
// the state the Attributes page turns on: null means the group has no surface of its own, so that
// page's controls are disabled and their commands are not handled.
constexpr PropertyPageEntry kGroupPropertyPages[] = {
    {kStringSelectedCP, GroupObject::kSelectedCPPage, 0},
    {kStringGroup, GroupObject::kGroupPage, 0},
    {kStringAttributes, GroupObject::kAttributesPage, 0}};

// In this and the next three arrays the index is the axis, 0 for X, 1 for Y and 2 for Z. AxisOf
// returns it, and OnAxis and Component take it, so the order of the ids matters.
constexpr int kOffsetEdits[3] = {1073, 1074, 1075};
constexpr int kScaleEdits[3] = {1076, 1077, 1078};
// X, Y, Z from top to bottom.
constexpr int kRotateEdits[3] = {1048, 1053, 1056};
constexpr int kPositionEdits[3] = {1055, 1058, 1060};
constexpr int kControlCPNumber = 1066;
constexpr int kControlAlpha = 1082;
constexpr int kControlGamma = 1083;
constexpr int kControlMagnitude = 1084;
constexpr int kControlHasColor = 1390;

// The surface page's controls that only a group with attributes offers.
constexpr int kAttributeControls[] = {
    1243, 1395, 1396, 1024, 1397, 1249, 1255, 1398, 1028, 1256, 1399, 1245, 1252, 1400, 1244, 1250,
    1401, 1402, 1248, 1251, 1403, 1257, 1258, 1404, 1405, 1246, 1253, 1406, 1247, 1254, 1019, 1020};

// The value sets a group's new attributes start with, as a file's or a dropped material's.
constexpr std::uint16_t kNewGroupAttributeValues = 0x2FF;

constexpr const char* kRemoveAttributesQuestion =
    "There are attributes on this group.\nAre you sure you want to remove them?";

// Alpha and gamma are clamped to this on both sides, not wrapped: 200 becomes 180, not -160.
constexpr float kBiasAngleLimit = 180;
// A factor, while the field shows percent, so the least value the field can apply is 5. It also
// catches zero and negative input.
constexpr float kSmallestMagnitude = 0.05f;

// Which of the three edits `id` is: 0, 1, 2, or -1.
int AxisOf(const int (&edits)[3], int id) {
    const auto* found = std::find(std::begin(edits), std::end(edits), id);
    return found == std::end(edits) ? -1 : int(found - std::begin(edits));
}

// Builds a change along one axis, with `others` as the value that changes nothing: OnAxis(1, 5, 0)
// is the offset (0, 5, 0), and OnAxis(0, 1.5, 1) is the scale (1.5, 1, 1).
Vec3 OnAxis(int axis, float value, float others) {
    Vec3 v(others, others, others);
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return v;
}

// Any axis other than 0 and 1 reads z, so a -1 from AxisOf must be ruled out before the call.
float Component(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The edit's number; false when its text is none (a word, an empty field), which changes
// nothing: a typed value the program cannot read must not collapse or throw the group.
bool ReadEditNumber(int id, float& value) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // The text is tested before the number is fetched, so on failure `value` keeps what the caller
    // put in it.
    if (!IsItemNumber(panel.GetItemText(id)))
        return false;
    panel.GetItemFloat(id, value);
    return true;
}

// Null when the group has no parent or its parent is not a FigureCache, so callers must test the
// result.
FigureCache* ModelOfGroup(const GroupObject& group) {
    return dynamic_cast<FigureCache*>(group.GetParent());
}

// Without a current point this answers the origin, which is also a valid place. FillPropertyPanel
// and ShowOffset therefore ask for the current point themselves.
Vec3 CurrentPointWorldPosition() {
    ControlPoint* current = GetCurrentControlPoint();
    return current ? current->PosedPosition() : Vec3(0, 0, 0);
}

bool ShowsPage(int page) {
    return GetPropertyDialog().ShownPageId() == page;
}

void RedrawViewsOfGroup(VeskObject& object) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(object));
}

void RedrawShadedViewsOfGroup(VeskObject& object) {
    Host().Workspace().RequestViewsOfObject(object, WorkspaceHost::ViewRequest::RedrawShaded);
}

// Whether `member` of every point's two triples, as the points' modifiers adjust them in the
// view (an action's muscle keys), equals the first point's first.
bool BiasIsUniform(ListNode* points, float Vec3::*member) {
    Vec3 first, second;
    // The list must not be empty, since its first node is read before the loop. FillPropertyPanel
    // tests controlPoints first.
    points->item->GetModifiedBias(first, second);
    const float value = first.*member;
    // The first node is visited again because its second triple has not yet been compared with its
    // first. The comparison is exact: alphas of 10, 10 and 10, 12 on two points are not uniform,
    // and the field is left empty.
    for (ListNode* node = points; node; node = node->next) {
        node->item->GetModifiedBias(first, second);
        if (first.*member != value || second.*member != value)
            return false;
    }
    return true;
}

} // namespace

int GroupObject::GetPropertyTitleId() const {
    return kStringGroupProperties;
}

const PropertyPageEntry* GroupObject::GetPropertyPages() const {
    return kGroupPropertyPages;
}

void GroupObject::InitPropertyPage(int dialogId) {
    if (dialogId != kAttributesPage)
        return;
    GetPropertyDialog().ShowItem(kControlHasColor, true);
    // A temporary set of attributes prepares the controls, so this works for a group that has none
    // of its own.
    SurfaceAttributes defaults;
    defaults.InitPanelControls();
}

void GroupObject::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // A dialogId of -1 means whichever page is shown; any other id fills only when that page is
    // the one on show.
    if (shown == 0 || (dialogId != -1 && dialogId != shown))
        return;
    if (shown == kGroupPage) {
        // These edits act once and hold no state of the group, so they start at the values that
        // change nothing: 100 percent, 0 degrees and 0 offset.
        for (int axis = 0; axis < 3; ++axis) {
            panel.SetItemFloat(kScaleEdits[axis], 100);
            panel.SetItemText(kRotateEdits[axis], "0");
            panel.SetItemText(kOffsetEdits[axis], "0");
        }
        Vec3 first(0, 0, 0), second(0, 0, 0);
        if (controlPoints)
            controlPoints->item->GetModifiedBias(first, second);
        // The test of controlPoints must come first, as BiasIsUniform reads the first node. A
        // group without points gets three empty bias fields.
        const bool alpha = controlPoints && BiasIsUniform(controlPoints, &Vec3::x);
        const bool gamma = controlPoints && BiasIsUniform(controlPoints, &Vec3::y);
        const bool magnitude = controlPoints && BiasIsUniform(controlPoints, &Vec3::z);
        if (alpha)
            panel.SetItemFloat(kControlAlpha, first.x);
        else
            panel.SetItemText(kControlAlpha, "");
        if (gamma)
            panel.SetItemFloat(kControlGamma, first.y);
        else
            panel.SetItemText(kControlGamma, "");
        // Magnitude is kept as a factor and shown in percent: 0.5 appears as 50.
        if (magnitude)
            panel.SetItemFloat(kControlMagnitude, first.z * 100);
        else
            panel.SetItemText(kControlMagnitude, "");
    } else if (shown == kSelectedCPPage) {
        ControlPoint* current = GetCurrentControlPoint();
        for (int id : kPositionEdits)
            panel.EnableItem(id, current != nullptr);
        panel.EnableItem(kControlCPNumber, current != nullptr);
        const Vec3 world = CurrentPointWorldPosition();
        for (int axis = 0; axis < 3; ++axis)
            panel.SetItemFloat(kPositionEdits[axis], current ? Component(world, axis) : 0.0f);
        if (current) {
            // The point's own number, whichever way points are being added: a negated one named
            // no point of the model.
            panel.SetItemText(kControlCPNumber, std::to_string(current->cpid));
        } else {
            panel.SetItemText(kControlCPNumber, "");
        }
    } else if (shown == kAttributesPage) {
        for (int id : kAttributeControls)
            panel.EnableItem(id, surfaceAttributes != nullptr);
        // The check box follows the kGroupTemporary option, not the presence of attributes,
        // because it is also the control that adds them.
        panel.EnableItem(kControlHasColor, !(options & kGroupTemporary));
        panel.CheckDlgButton(kControlHasColor, surfaceAttributes ? 1 : 0);
        if (surfaceAttributes)
            surfaceAttributes->FillPanel();
    }
    panel.RepaintNow();
}

// Answers 1 for a command it has dealt with and 0 for one it leaves alone. Offset, scale, rotate
// and position edits act when the field loses focus, while bias edits act on each text change.
int GroupObject::HandleCommand(int id, int notificationCode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    float value = 0;
    // Axis 0 is a valid match, so the test is for at least 0 rather than for non-zero.
    if (int axis = AxisOf(kOffsetEdits, id); axis >= 0) {
        if (notificationCode != kNotifyKillFocus)
            return 1;
        if (!ReadEditNumber(id, value))
            Host().Beep();
        else if (value != 0)
            MoveByPanel(OnAxis(axis, value, 0));
        // The field returns to 0 after success and failure alike, so losing focus again does not
        // repeat the move.
        panel.SetItemText(id, "0");
        return 1;
    }
    if (int axis = AxisOf(kScaleEdits, id); axis >= 0) {
        if (notificationCode != kNotifyKillFocus)
            return 1;
        // The field is a percentage: 150 scales by 1.5 on this axis and by 1 on the others, and
        // 100 does nothing.
        if (!ReadEditNumber(id, value))
            Host().Beep();
        else if (value / 100 != 1)
            ScaleByPanel(OnAxis(axis, value / 100, 1));
        panel.SetItemFloat(id, 100);
        return 1;
    }
    if (int axis = AxisOf(kRotateEdits, id); axis >= 0) {
        if (notificationCode != kNotifyKillFocus)
            return 1;
        // The typed angle is negated before it is applied: 30 in the X field calls RotateByPanel
        // with (-30, 0, 0).
        if (!ReadEditNumber(id, value))
            Host().Beep();
        else if (-value != 0)
            // The Euler angles turn about X, then Z, then Y: the Y field is the third.
            RotateByPanel(axis == 0   ? Vec3(-value, 0, 0)
                          : axis == 1 ? Vec3(0, 0, -value)
                                      : Vec3(0, -value, 0));
        panel.SetItemText(id, "0");
        return 1;
    }
    if (int axis = AxisOf(kPositionEdits, id); axis >= 0) {
        if (notificationCode != kNotifyKillFocus)
            return 0;
        // The field holds a place, not an offset, so the whole group moves by the difference. With
        // the current point at X 10, typing 12.5 moves the group by (2.5, 0, 0).
        const float current = Component(CurrentPointWorldPosition(), axis);
        if (!ReadEditNumber(id, value)) {
            Host().Beep();
            // Puts the point's real coordinate back over the unreadable text.
            panel.SetItemFloat(id, current);
            return 1;
        }
        if (value - current != 0)
            MoveByPanel(OnAxis(axis, value - current, 0));
        panel.SetItemFloat(id, value);
        return 1;
    }
    if (id == kControlAlpha || id == kControlGamma || id == kControlMagnitude) {
        // Each keystroke applies; a text that is no number yet ("-", empty) waits for the next.
        if (notificationCode != kNotifyTextChange || !ReadEditNumber(id, value))
            return 1;
        if (id == kControlMagnitude) {
            // A typed 2 becomes 0.02, is raised to 0.05, and the field is rewritten as 5.
            const float magnitude = std::max(value / 100, kSmallestMagnitude);
            panel.SetItemFloat(id, magnitude * 100);
            SetBiasMagnitude(magnitude);
        } else {
            value = std::clamp(value, -kBiasAngleLimit, kBiasAngleLimit);
            panel.SetItemFloat(id, value);
            if (id == kControlAlpha)
                SetBiasAlpha(value);
            else
                SetBiasGamma(value);
        }
        RedrawViewsOfGroup(*this);
        panel.SetItemText(id, "");
        return 1;
    }
    switch (id) {
    case kControlHasColor:
        ToggleAttributes();
        return 1;
    case kCommandFlipX:
        FlipX();
        return 1;
    case kCommandFlipY:
        FlipY();
        return 1;
    case kCommandFlipZ:
        FlipZ();
        return 1;
    case kCommandCreatePath:
        CreatePath();
        return 1;
    default:
        break;
    }
    // Whatever is left belongs to the surface controls, which need attributes to act on. The null
    // test comes first because the edit below dereferences the pointer.
    if (!surfaceAttributes || !SurfaceAttributes::IsPanelControl(id))
        return 0;
    EditFromPage(
        *this, [&] { return surfaceAttributes->OnPanelCommand(id, notificationCode); },
        [this] {
            UpdateTreeIcon();
            RedrawShadedViewsOfGroup(*this);
        });
    return 1;
}

void GroupObject::FlipX() {
    // GroupViewSeam has no hook for a flip, so the three flips change the points themselves and
    // then redraw the views here.
    FlipCPs(Vec3(-1, 1, 1));
    RedrawViewsOfGroup(*this);
}

void GroupObject::FlipY() {
    FlipCPs(Vec3(1, -1, 1));
    RedrawViewsOfGroup(*this);
}

void GroupObject::FlipZ() {
    FlipCPs(Vec3(1, 1, -1));
    RedrawViewsOfGroup(*this);
}

// The group's attributes are saved with its model: giving or taking them marks it.
void GroupObject::ToggleAttributes() {
    // The question is asked only when there are attributes to lose; adding them needs no answer.
    // Any answer other than yes keeps them.
    const bool kept =
        surfaceAttributes && ShowMessage(kRemoveAttributesQuestion, kMessageYesNo) != kAnswerYes;
    const auto toggle = [this] {
        if (surfaceAttributes) {
            delete surfaceAttributes;
            // The pointer must be cleared after the delete, since null is what tells the rest of
            // the panel that the group has no attributes.
            surfaceAttributes = nullptr;
        } else {
            surfaceAttributes = new SurfaceAttributes;
            surfaceAttributes->flags = kNewGroupAttributeValues;
        }
    };
    const auto show = [this] {
        // The model reassigns its groups' attributes before the redraw, so the views do not draw
        // from the former assignment.
        if (FigureCache* model = ModelOfGroup(*this))
            model->AssignGroupAttributes();
        RedrawShadedViewsOfGroup(*this);
        InitPropertyPage(kAttributesPage);
        // The fill follows InitPropertyPage so that the page ends up with the group's own state
        // rather than that of the default attributes.
        FillPropertyPanel(kAttributesPage);
        UpdateTreeIcon();
    };
    // A refusal changes nothing and so bypasses EditFromPage, but the page is still refilled,
    // which ticks the box again to match the attributes that were kept.
    if (kept)
        show();
    else
        EditFromPage(*this, toggle, show);
}

// A true answer from the view means it has already moved the points, so moving them here as well
// would double the offset. A missing hook and a false answer both lead to the direct move.
void GroupObject::MoveByPanel(const Vec3& offset) {
    const GroupViewSeam& seam = GetGroupViewSeam();
    if (seam.moveGroup && seam.moveGroup(*this, offset))
        return;
    TranslateCPList(controlPoints, offset);
}

void GroupObject::ScaleByPanel(const Vec3& factors) {
    const GroupViewSeam& seam = GetGroupViewSeam();
    if (seam.scaleGroup && seam.scaleGroup(*this, factors))
        return;
    ScaleCPs(factors);
}

void GroupObject::RotateByPanel(const Vec3& degrees) {
    // The matrix is built once, from degrees, so the view's manipulator and the direct rotation
    // receive the same turn.
    const Matrix34 rotation = EulerRotationXZY(degrees.x, degrees.y, degrees.z);
    const GroupViewSeam& seam = GetGroupViewSeam();
    if (seam.rotateGroup && seam.rotateGroup(*this, rotation))
        return;
    RotateCPs(rotation);
}

// On the Selected CP page the offset is added to the current point's place: a point at X 10
// dragged by 2 shows 12. With no current point, or on the Attributes page, nothing is written or
// repainted.
void GroupObject::ShowOffset(const Vec3& offset) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (ShowsPage(kGroupPage)) {
        for (int axis = 0; axis < 3; ++axis)
            panel.SetItemFloat(kOffsetEdits[axis], Component(offset, axis));
    } else if (ShowsPage(kSelectedCPPage) && GetCurrentControlPoint()) {
        const Vec3 world = CurrentPointWorldPosition() + offset;
        for (int axis = 0; axis < 3; ++axis)
            panel.SetItemFloat(kPositionEdits[axis], Component(world, axis));
    } else {
        return;
    }
    panel.RepaintNow();
}

// Factors come in as multiples and are shown in percent, so 1.5 appears as 150.
void GroupObject::ShowScale(const Vec3& factors) {
    if (!ShowsPage(kGroupPage))
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    for (int axis = 0; axis < 3; ++axis)
        panel.SetItemFloat(kScaleEdits[axis], Component(factors, axis) * 100);
    panel.RepaintNow();
}

void GroupObject::ShowRotate(const Vec3& degrees) {
    if (!ShowsPage(kGroupPage))
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    for (int axis = 0; axis < 3; ++axis)
        panel.SetItemFloat(kRotateEdits[axis], Component(degrees, axis));
    panel.RepaintNow();
}

// The value must already be in the field's own units; ShowMagnitude converts its factor to percent
// before calling.
void GroupObject::ShowBiasValue(int controlId, float value) {
    if (!ShowsPage(kGroupPage))
        return;
    GetPropertyDialog().SetItemFloat(controlId, value);
    GetPropertyDialog().RepaintNow();
}

void GroupObject::ShowAlpha(float alpha) {
    ShowBiasValue(kControlAlpha, alpha);
}

void GroupObject::ShowGamma(float gamma) {
    ShowBiasValue(kControlGamma, gamma);
}

void GroupObject::ShowMagnitude(float magnitude) {
    ShowBiasValue(kControlMagnitude, magnitude * 100);
}
