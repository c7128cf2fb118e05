// The draw modes of placed objects chosen in a choreography view: Bound, Vector, Curved and
// Invisible and the wireframe and shading switches, for the current placed object or, with
// Shift held, for every placed object of the scene.
#include "editors/ui/CChorView.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "editors/ui/CChorDoc.h"
#include "model/Figure.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

// Turns six draw commands into changes of the flag bits on placed objects. A table pairs each
// command with a kind, and AddDrawModeCommands binds a handler to each pair. The handler sends the
// kind to the current object or, with Shift held, to SetDrawModeOfAll. Both paths change the flags
// only through ApplyDrawModeKind, then refill the current object's property page and redraw.
enum ChorDrawModeKind : int {
    kChorDrawVector = 1,
    kChorDrawBound = 2,
    kChorDrawCurved = 3,
    kChorDrawInvisible = 4,
    kChorDrawToggleShading = 5,
    kChorDrawToggleWireframe = 6,
};

struct ChorDrawModeCommand {
    int command;
    int kind;
};

constexpr ChorDrawModeCommand kChorDrawModeCommands[] = {
    {kCommandBoundMode, kChorDrawBound},
    {kCommandVectorMode, kChorDrawVector},
    {kCommandCurvedMode, kChorDrawCurved},
    {kCommandToggleWireframe, kChorDrawToggleWireframe},
    {kCommandToggleShading, kChorDrawToggleShading},
    {kCommandInvisibleMode, kChorDrawInvisible},
};

constexpr std::uint32_t kDrawModeVectorBits = 0x2;
constexpr std::uint32_t kDrawModeBoundBits = 0x4;

// The kind's bits on the object, which then draws by its own mode.
void ApplyDrawModeKind(ScriptObject& object, int kind) {
    std::uint32_t& flags = object.scriptFlags;
    switch (kind) {
    case kChorDrawVector:
        // The old mode bits are cleared first, since a bit left over from another mode would
        // combine with the new one.
        flags = (flags & ~kScriptDrawModeMask) | kDrawModeVectorBits;
        break;
    case kChorDrawBound:
        flags = (flags & ~kScriptDrawModeMask) | kDrawModeBoundBits;
        break;
    case kChorDrawCurved:
        // Curved is the whole mask set, so there is nothing to clear beforehand.
        flags |= kScriptDrawModeMask;
        break;
    case kChorDrawInvisible:
        // The draw-mode bits stay as they were; only the wireframe and shading switches go off.
        flags &= ~(kScriptWireframe | kScriptShaded);
        break;
    case kChorDrawToggleShading:
        // The bit is inverted per object, so over a scene with one shaded and one unshaded object
        // the two change places.
        flags ^= kScriptShaded;
        break;
    case kChorDrawToggleWireframe:
        flags ^= kScriptWireframe;
        break;
    default:
        // An unknown kind leaves before the override bit and the modified mark are set, so the
        // object is untouched.
        return;
    }
    flags |= kScriptOverridesDrawing;
    object.SetModified();
    // This reads the result of the toggle, so it follows the flag change; the type test is what
    // permits the cast.
    if (kind == kChorDrawToggleShading && object.GetTypeId() == kTypeFigure)
        static_cast<Figure&>(object).UpdateShadedFlag();
}

} // namespace

void CChorView::AddDrawModeCommands() {
    for (const ChorDrawModeCommand& entry : kChorDrawModeCommands) {
        // The kind is copied into the handler, which is still called long after the loop variable
        // is gone.
        OnCommand(entry.command, [this, kind = entry.kind] { OnDrawModeCommand(kind); });
        OnUpdate(entry.command, [this](CommandUpdate& update) {
            const Project* project = GetCurrentProject();
            // With Shift held no current object is needed, because the command then addresses the
            // whole scene.
            update.Enable(GetChor() && project &&
                          (project->GetCurrentScriptObject() || Host().IsShiftDown()));
        });
    }
}

void CChorView::OnDrawModeCommand(int kind) {
    if (Host().IsShiftDown()) {
        SetDrawModeOfAll(kind);
        return;
    }
    Project* project = GetCurrentProject();
    ScriptObject* object = project ? project->GetCurrentScriptObject() : nullptr;
    if (!object)
        return;
    ApplyDrawModeKind(*object, kind);
    object->FillPropertyPanel(-1);
    RedrawViewsOfObject(object);
}

void CChorView::SetDrawModeOfAll(int kind) {
    Chor* chor = GetChor();
    if (!chor)
        return;
    for (ScriptObject* object = ScriptObject::FirstChildObject(chor); object;
         object = ScriptObject::NextSiblingObject(object))
        ApplyDrawModeKind(*object, kind);
    // The panel is refilled once after the loop, when the current object already has its new
    // flags.
    const Project* project = GetCurrentProject();
    if (ScriptObject* current = project ? project->GetCurrentScriptObject() : nullptr)
        current->FillPropertyPanel(-1);
    if (CChorDoc* document = GetChorDocument())
        document->RedrawViews();
}
