// Taking points out of their stacks and dropping hooks whose host segment is gone; each change
// recorded on the model's undo list when asked.
#pragma once

class ControlPoint;
class FigureCache;

// The point leaves its stack: the members before and after it are linked to each other, and
// the owners of both stacks are rebuilt.
void DetachPoint(FigureCache& model, ControlPoint* point, bool record);
// The hook leaves its stack and is a hook no more, its parameter snapped to a quarter.
void Unhook(FigureCache& model, ControlPoint* hook, bool record);
// A hook whose host (the first member before it that is no hook) is missing, has no next point
// or has the hook itself next is unhooked and detached.
void CheckHook(FigureCache& model, ControlPoint* hook, bool record);
// CheckHook on every hooked point of every spline.
void ValidateHooks(FigureCache& model, bool record);
