// The interactive contexts' answers from the shared render options and their render roots.
#include "render/interactive/InterfaceRenderInfo.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionViewPreferences.h"
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "render/interactive/ChorViewPreferences.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/interactive/ModelViewPreferences.h"

// Answers the questions a renderer asks of an interactive view by reading shared global settings
// at the moment of the call, so a changed option shows at the next query without any view being
// told. Quality options come from the one interactive set, while grid, spacing and marker answers
// come from the preferences of the model, action or choreography views. The setters write to the
// same globals and so act on more than the view they are called on. The render roots are looked up
// anew from the scene at each call, and may be null.
InterfaceRenderInfo::InterfaceRenderInfo() {
    viewKind = 0;
}

bool InterfaceRenderInfo::ShowReflections() const {
    return InteractiveRenderOptions.ShowReflections != 0;
}

bool InterfaceRenderInfo::ShowShadows() const {
    return InteractiveRenderOptions.ShowShadows != 0;
}

bool InterfaceRenderInfo::IsFlatShaded() const {
    return InteractiveRenderOptions.FlatShaded != 0;
}

bool InterfaceRenderInfo::IsDithered() const {
    return InteractiveRenderOptions.Dither != 0;
}

bool InterfaceRenderInfo::IsAntiAliased() const {
    return InteractiveRenderOptions.AntiAlias != 0;
}

void InterfaceRenderInfo::SetAntiAliasOn() {
    InteractiveRenderOptions.AntiAlias = 1;
}

void InterfaceRenderInfo::SetAntiAliasOff() {
    InteractiveRenderOptions.AntiAlias = 0;
}

int InterfaceRenderInfo::GetBlurType() const {
    return InteractiveRenderOptions.BlurType;
}

int InterfaceRenderInfo::GetStrobePasses() const {
    return InteractiveRenderOptions.StrobePasses;
}

namespace {

// Takes a null scene, so the render roots below can be asked for before a view has one; a scene
// without a child object also gives null if FirstChildObject does.
ScriptObject* TopObject(const Chor* scene) {
    return scene ? ScriptObject::FirstChildObject(scene) : nullptr;
}

} // namespace

// The base constructor has already set view kind 0; only the mode is added here.
ModelRenderInfo::ModelRenderInfo() {
    viewMode.SetMode(kViewModeModeling);
}

float ModelRenderInfo::GetGridSpacing() const {
    return ModelViewPreferences.GridSpacing;
}

bool ModelRenderInfo::ShowNormals() const {
    return ModelViewPreferences.ShowNormals;
}

bool ModelRenderInfo::IsGridOn() const {
    return ModelViewPreferences.ShowGrid;
}

// Written to the model views' preferences, which are also what gets saved, so the switch outlasts
// this view.
void ModelRenderInfo::SetGridOn() {
    ModelViewPreferences.ShowGrid = true;
}

void ModelRenderInfo::SetGridOff() {
    ModelViewPreferences.ShowGrid = false;
}

bool ModelRenderInfo::ShowMarkers() const {
    return ModelViewPreferences.ShowMarkers;
}

// The root is the top object's cache and not the object itself; without a top object it is null.
VeskObject* ModelRenderInfo::GetRenderRoot() const {
    ScriptObject* top = TopObject(sceneRoot);
    return top ? top->cache : nullptr;
}

ActionRenderInfo::ActionRenderInfo() {
    viewMode.SetMode(kViewModeSkeletal);
}

float ActionRenderInfo::GetGridSpacing() const {
    return ActionGridSpacing;
}

bool ActionRenderInfo::IsGridOn() const {
    return ActionGridOn != 0;
}

void ActionRenderInfo::SetGridOn() {
    ActionGridOn = 1;
}

void ActionRenderInfo::SetGridOff() {
    ActionGridOn = 0;
}

bool ActionRenderInfo::ShowMarkers() const {
    return ActionDisplayMarkers != 0;
}

// The object must also have a bound action: a top object without one gives null, just as a missing
// scene does.
VeskObject* ActionRenderInfo::GetRenderRoot() const {
    ScriptObject* top = TopObject(sceneRoot);
    return top && top->boundAction ? top->boundAction->cache : nullptr;
}

float ChorRenderInfo::GetGridSpacing() const {
    return ChorGridSpacing;
}

bool ChorRenderInfo::IsGridOn() const {
    return ChorGridOn != 0;
}

void ChorRenderInfo::SetGridOn() {
    ChorGridOn = 1;
}

void ChorRenderInfo::SetGridOff() {
    ChorGridOn = 0;
}

VeskObject* ChorRenderInfo::GetRenderRoot() const {
    return sceneRoot;
}

// The base is called by its qualified name, as a plain call would come back to this override. Both
// conditions must hold, so a preview of another document kind has no shadows even when the shared
// option is on.
bool BoundQualityRenderInfo::ShowShadows() const {
    return documentKind == kDocumentChoreography && InterfaceRenderInfo::ShowShadows();
}
