// Detaching points from their stacks and the check of hooks.
#include "modeler/HookUpkeep.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "modeler/SculptUndo.h"

#include <vector>

void DetachPoint(FigureCache& model, ControlPoint* point, bool record) {
    if (!point)
        return;
    if (record)
        AddUndoElement(model, UndoType::Unattach, point);
    DetachFromStack(*point);
    UpdateSplineStartLinks(point);
}

void CheckHook(FigureCache& model, ControlPoint* hook, bool record) {
    ControlPoint* host = hook->stackPrev;
    while (host && host->IsHook())
        host = host->stackPrev;
    // A hook lies on the segment after its host. Without one, or when that segment ends at the
    // hook itself (the point between them deleted), it is a hook no more.
    if (host && host->next && host->next != hook)
        return;
    Unhook(model, hook, record);
}

void Unhook(FigureCache& model, ControlPoint* hook, bool record) {
    // The hook leaves its stack while it is still one: left the head by its host's delete, it
    // has the place its host segment gave it, not the stack's, which the rest keep.
    DetachPoint(model, hook, record);
    if (record)
        AddUndoElement(model, UndoType::Unhook, hook);
    if (HookControlPoint* hooked = AsHook(hook))
        hooked->hookParameter = SnapHookParameter(hooked->hookParameter);
    hook->flags &= ~CP_HOOK;
}

void ValidateHooks(FigureCache& model, bool record) {
    // Collected first: a check rebuilds the owners of stacks further along the walk.
    std::vector<ControlPoint*> hooks;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) {
        if (point->IsHook())
            hooks.push_back(point);
    });
    for (ControlPoint* hook : hooks)
        CheckHook(model, hook, record);
}
