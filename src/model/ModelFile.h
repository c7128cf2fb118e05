// What the readers and writers of the model file's sections share: the spline block, the
// labels they have in common, the damage mark of a model being read and the headers that make
// model objects.
#pragma once

#include "foundation/VeskStream.h"

#include <cstdint>

class FigureCache;
class ObjectRegistry;
struct Vec3;

constexpr std::int32_t kLabelVersion = 1;
constexpr std::int32_t kLabelCount = 9;
constexpr std::int32_t kLabelBounds = 314;

// The least bytes of a file that an identifier on a line of its own takes: a digit and a line
// feed. Counts of identifiers are checked with it before anything is read.
constexpr std::int64_t kLeastIdentifierBytes = 2;

// The spline block: "MESH" up to "ENDMESH" (the writer), or the rest of the block after its
// "MESH" line, up to the last point (the reader). The reader appends the splines at the head of
// the model's spline list, rebuilds the stacks and leaves the control-point index on the
// model; it answers 1, or 0 when the index could not be built. What the file held that no model
// file holds marks the model damaged. Writing snaps every hook parameter to a quarter.
void WriteSplineBlock(FigureCache& model, VeskStream& stream);
int ReadSplineBlock(FigureCache& model, VeskStream& stream);

// "Bounds" with the eight corners, each followed by a space, then a newline.
void WriteBoundsLabel(VeskStream& stream, const Vec3 corners[8]);

// Notes that the model being read met something that no model file holds; null does nothing.
void MarkModelDamaged(FigureCache* model);

// The headers that make a model ("FIGURE"), a segment ("SEGMENT"), a group ("GROUP") and a
// path ("PATH").
void RegisterModelKinds(ObjectRegistry& registry);
