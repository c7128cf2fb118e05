// The view's manipulator chain: making and dropping manipulators, hit tests, the drag protocol,
// the mode commands and the arrow keys' steps. Replaced manipulators live on until the call
// that replaced them has returned, since a manipulator may replace itself.
#include "shell/core/CVeskView.h"

#include "images/Rotoscope.h"
#include "model/TypeCodes.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ManipulatorMakers.h"

#include <utility>

namespace {

// One handle is shared by all views, as there is one mouse. It is not owned here: SetManipulator
// clears it when its manipulator is retired, and drags and releases first check that its owner is
// in their own view's chain.
HitBox* grabbedHandle = nullptr;

// Compares pointers only and never reads through wanted; a null one is not found.
bool ChainHolds(const Manipulator* head, const Manipulator* wanted) {
    for (const Manipulator* m = head; m; m = m->next)
        if (m == wanted)
            return true;
    return false;
}

} // namespace

// Marks a call into the view's manipulators; the last one to end deletes what was replaced.
class ManipulatorCall {
public:
    // A count and not a flag, since calls nest: GrabHandleAt raises it to 1 and its hit test to 2,
    // and the replaced manipulators are deleted only when it is back at 0.
    explicit ManipulatorCall(CVeskView& view) : view_(view) { ++view_.manipulatorCalls_; }
    ~ManipulatorCall() {
        if (--view_.manipulatorCalls_ == 0)
            view_.DeleteRetiredManipulators();
    }
    // A copy would lower the count a second time and delete manipulators still in use.
    ManipulatorCall(const ManipulatorCall&) = delete;
    ManipulatorCall& operator=(const ManipulatorCall&) = delete;

private:
    CVeskView& view_;
};

Manipulator* CVeskView::HeadManipulator() const {
    return renderInfo ? renderInfo->manipulators : nullptr;
}

// Takes ownership of the manipulator, deleting it at once when there is no render info to hold it.
// The whole old chain is replaced, not just its head, and null leaves the view without
// manipulators. Passing the present head changes nothing.
void CVeskView::SetManipulator(Manipulator* manipulator) {
    if (!renderInfo) {
        delete manipulator;
        return;
    }
    Manipulator* old = renderInfo->manipulators;
    if (old == manipulator)
        return;
    renderInfo->manipulators = manipulator;
    if (manipulator)
        manipulator->next = nullptr;
    for (Manipulator* m = old; m;) {
        Manipulator* next = m->next;
        m->next = nullptr;
        // The grabbed handle belongs to a manipulator about to be deleted, so it must not outlive
        // it.
        if (grabbedHandle && grabbedHandle->owner == m)
            grabbedHandle = nullptr;
        retired_.push_back(m);
        m = next;
    }
    // Inside a ManipulatorCall the deletion waits for the end of the outermost one, as the caller
    // may be one of the retired manipulators.
    if (manipulatorCalls_ == 0)
        DeleteRetiredManipulators();
}

// The list is emptied before the first delete, so a destructor that retires another manipulator
// does not change the vector being walked.
void CVeskView::DeleteRetiredManipulators() {
    std::vector<Manipulator*> gone;
    gone.swap(retired_);
    for (Manipulator* m : gone)
        delete m;
}

// The manipulators are asked from the head on and the first hit wins, so an earlier one covers
// those behind it.
HitBox* CVeskView::HitTestManipulators(int x, int y, int pass) {
    ManipulatorCall call(*this);
    for (Manipulator* m = HeadManipulator(); m; m = m->next)
        if (HitBox* hit = m->HitTest(x, y, pass))
            return hit;
    return nullptr;
}

bool CVeskView::GrabHandleAt(std::uint32_t flags, int x, int y, int pass) {
    // This outer call keeps the handle's manipulator from being deleted between the hit test and
    // the press.
    ManipulatorCall call(*this);
    HitBox* hit = HitTestManipulators(x, y, pass);
    if (!hit)
        return false;
    // Set before the press is passed on: if the press replaces the manipulator, SetManipulator can
    // then clear the handle.
    grabbedHandle = hit;
    hit->OnLButtonDown(flags, x, y);
    return true;
}

void CVeskView::GrabHandle(HitBox* handle, std::uint32_t flags, int x, int y) {
    if (!handle)
        return;
    ManipulatorCall call(*this);
    grabbedHandle = handle;
    handle->OnLButtonDown(flags, x, y);
}

void CVeskView::DragGrabbedHandle(std::uint32_t flags, int x, int y, int chorKeys) {
    if (!grabbedHandle || !ChainHolds(HeadManipulator(), grabbedHandle->owner))
        return;
    ManipulatorCall call(*this);
    grabbedHandle->OnMouseMove(flags, x, y, chorKeys);
}

// A handle grabbed in another view is left grabbed, since its owner is not in this chain.
void CVeskView::ReleaseGrabbedHandle(std::uint32_t flags, int x, int y) {
    if (!grabbedHandle || !ChainHolds(HeadManipulator(), grabbedHandle->owner))
        return;
    ManipulatorCall call(*this);
    // The grab ends before the handler runs, so the handler already finds nothing grabbed. The
    // handle itself stays valid through the call even if its manipulator is replaced.
    HitBox* released = std::exchange(grabbedHandle, nullptr);
    released->OnLButtonUp(flags, x, y);
}

HitBox* CVeskView::GrabbedHandle() {
    return grabbedHandle;
}

// Works from the last mouse position, which the mouse handlers store first. The outputs are
// written only on success, so after false they hold what the caller put there.
bool CVeskView::MouseToViewPlane(float& outX, float& outY, float depth) const {
    if (!renderInfo)
        return false;
    Vec3 point(float(lastMouseX), float(lastMouseY), depth);
    if (!renderInfo->UnprojectViewPoint(point))
        return false;
    outX = point.x;
    outY = point.y;
    return true;
}

// If a Refresh replaces the chain, its manipulator lives on until the call ends, but its next is
// cleared and the loop stops there.
void CVeskView::RefreshManipulators() {
    ManipulatorCall call(*this);
    for (Manipulator* m = HeadManipulator(); m; m = m->next)
        m->Refresh();
}

// Only objects whose parent belongs to this view's document count. A surface gets a manipulator in
// a view of any kind, a rotoscope only where the view kinds agree.
void CVeskView::OnObjectSelected(VeskObject* object) {
    CVeskDoc* document = GetVeskDocument();
    if (!object || !document || !renderInfo || !document->IsDocumentOf(object->GetParent()))
        return;
    const int type = object->GetTypeId();
    // The type is tested before the cast, which is valid only for a rotoscope.
    const bool ownKindRotoscope =
        type == kTypeRotoscope && static_cast<Rotoscope*>(object)->viewKind == renderInfo->viewKind;
    // When no manipulator is made, the present ones stay.
    if (ownKindRotoscope || type == kTypeSurface)
        if (Manipulator* made = MakeManipulator(*object, *this))
            SetManipulator(made);
}

// Only the head's object is compared, but a match drops the whole chain.
void CVeskView::OnObjectReleased(VeskObject* object) {
    Manipulator* head = HeadManipulator();
    if (head && head->object == object)
        SetManipulator(nullptr);
}

void CVeskView::OnStandardMode() {
    Manipulator* head = HeadManipulator();
    if (!head || head->GetMode() == kManipulatorStandard)
        return;
    ManipulatorCall call(*this);
    head->SetStandardMode();
}

// A toggle, as are the scale and rotate commands: given again in its own mode, it goes back to the
// standard mode.
void CVeskView::OnTranslateMode() {
    Manipulator* head = HeadManipulator();
    if (!head)
        return;
    ManipulatorCall call(*this);
    if (head->GetMode() == kManipulatorTranslate)
        head->SetStandardMode();
    else
        head->SetTranslateMode();
}

void CVeskView::OnScaleMode() {
    Manipulator* head = HeadManipulator();
    if (!head)
        return;
    ManipulatorCall call(*this);
    if (head->GetMode() == kManipulatorScale)
        head->SetStandardMode();
    else
        head->SetScaleMode();
}

void CVeskView::OnRotateMode() {
    Manipulator* head = HeadManipulator();
    if (!head)
        return;
    ManipulatorCall call(*this);
    if (head->GetMode() == kManipulatorRotate)
        head->SetStandardMode();
    else
        head->SetRotateMode();
}

void CVeskView::AddManipulatorCommands() {
    OnCommand(kCommandStandardMode, [this] { OnStandardMode(); });
    OnCommand(kCommandTranslateMode, [this] { OnTranslateMode(); });
    OnCommand(kCommandScaleMode, [this] { OnScaleMode(); });
    OnCommand(kCommandRotateMode, [this] { OnRotateMode(); });
    struct ModeUpdate {
        int command;
        int mode;
        bool (*enabled)(const Manipulator&);
    };
    // The table is local, so each handler below copies its row instead of keeping a reference.
    const ModeUpdate updates[] = {
        {kCommandStandardMode, kManipulatorStandard, [](const Manipulator&) { return true; }},
        {kCommandTranslateMode, kManipulatorTranslate,
         [](const Manipulator& m) { return m.CanTranslate(); }},
        {kCommandScaleMode, kManipulatorScale, [](const Manipulator& m) { return m.CanScale(); }},
        {kCommandRotateMode, kManipulatorRotate,
         [](const Manipulator& m) { return m.CanRotate(); }},
    };
    for (const ModeUpdate& update : updates)
        OnUpdate(update.command, [this, update](CommandUpdate& state) {
            // The head is looked up at each update because it can change between them; without one
            // the command is disabled and unchecked.
            const Manipulator* head = HeadManipulator();
            state.Enable(head && update.enabled(*head));
            state.SetCheck(head && head->GetMode() == update.mode);
        });
    // The loop needs the ids from kCommandMoveUp to kCommandMoveRight to be consecutive. Only the
    // head is nudged, and it learns the direction from the command id.
    for (int command = kCommandMoveUp; command <= kCommandMoveRight; ++command)
        OnCommand(command, [this, command] {
            if (Manipulator* head = HeadManipulator()) {
                ManipulatorCall call(*this);
                head->Nudge(command);
            }
        });
}
