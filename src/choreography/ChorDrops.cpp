// What a choreography takes when an object of the project tree is dropped on its item: a
// definition becomes a new shortcut at its default position.
#include "choreography/Chor.h"

#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HostServices.h"

namespace {

constexpr int kChorDropRefused = 0;
constexpr int kChorDropCopy = 2;
constexpr int kChorDropShortcut = 3;
constexpr int kPlacedCameraType = 19;
constexpr int kPlacedLightType = 20;
constexpr int kPlacedNullType = 21;

// These types must match the cases of PlaceShortcut: one listed only here would be offered as a
// shortcut, yet dropping it would place nothing.
bool IsPlacedDefinition(int type) {
    return type == kTypeFigureCache || type == kTypeCameraCache || type == kTypeLightCache ||
           type == kTypeNullObjectCache;
}

bool IsPlacedShortcut(int type) {
    return type == kTypeFigure || type == kPlacedCameraType || type == kPlacedLightType ||
           type == kPlacedNullType;
}

} // namespace

// A definition is offered as a shortcut whether or not Control is held. The second argument plays
// no part in the answer.
int Chor::AcceptsDrop(VeskObject* dragged, VeskObject*) {
    if (!dragged)
        return kChorDropRefused;
    const int type = dragged->GetTypeId();
    if (IsPlacedDefinition(type))
        return kChorDropShortcut;
    if (IsPlacedShortcut(type) && Host().IsControlDown())
        return kChorDropCopy;
    return kChorDropRefused;
}

// The type is tested again here, so a call without AcceptsDrop before it still does nothing for
// null or for an object that is not a definition.
void Chor::Drop(VeskObject* dragged, VeskObject*, int) {
    if (!dragged || !IsPlacedDefinition(dragged->GetTypeId()))
        return;
    ScriptObject* placed = PlaceShortcut(dragged);
    if (!placed)
        return;
    // A placed figure gets its tree item selected and is done; cameras, lights and null objects go
    // on to the redraw.
    if (placed->GetTypeId() == kTypeFigure) {
        placed->SelectTreeItem();
        return;
    }
    ShowNewObject();
}

void Chor::ShowNewObject() {
    // Reset ahead of the redraw, so anything that reads the time during it finds 0.
    lastEvaluatedTime = 0;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(*this));
}

ScriptObject* Chor::PlaceShortcut(VeskObject* definition) {
    if (!definition)
        return nullptr;
    ScriptObject* placed = nullptr;
    // The type id is the only check behind the unchecked casts below, so each id has to stay
    // paired with its own cache class.
    switch (definition->GetTypeId()) {
    case kTypeFigureCache:
        placed = Figure::FigureFromCache(static_cast<FigureCache*>(definition), this, true);
        break;
    case kTypeCameraCache:
        placed = Camera::CameraFromCache(static_cast<CameraCache*>(definition), this, false, true);
        break;
    case kTypeLightCache:
        placed = Light::LightFromCache(static_cast<LightCache*>(definition), this, false, true);
        break;
    case kTypeNullObjectCache:
        placed =
            NullObject::NullObjectFromCache(static_cast<NullObjectCache*>(definition), this, true);
        break;
    default:
        return nullptr;
    }
    // The shortcut is linked quietly; the scene is what changed.
    if (placed)
        SetModified();
    // Null here means the shortcut could not be made, and the choreography has then not been
    // marked as modified.
    return placed;
}
