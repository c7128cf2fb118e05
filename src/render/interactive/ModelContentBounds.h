// What fitting a view to a model measures: the view-space box of its figure's shown segments.
#pragma once

#include "foundation/Vector.h"

class Figure;
class RenderInfo;

// Grows min/max (view units) by the figure's bones and unhidden points as `context` shows them
// at its time: the bones are posed for that time and evaluated for the context first. False,
// the box untouched, for a figure without bones or model.
bool ExtendBoundsByFigure(Figure& figure, RenderInfo& context, Vec3& min, Vec3& max);
