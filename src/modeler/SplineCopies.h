// Copies of pieces of a spline network as free-standing splines: what Copy puts on the spline
// clipboard, Paste puts into a model and Extrude starts from, and the splines that connect an
// extrusion to its copy. Nothing here records undo steps or touches a view.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class ControlPoint;
class FigureCache;
class Surface;
struct ListNode;

// The points a copy reads, each beside the copy made of it, in the order they were listed.
// A pair whose source left the source list keeps its place with both halves null.
struct SplineCopies {
    struct Pair {
        ControlPoint* source = nullptr;
        ControlPoint* copy = nullptr;
    };
    std::vector<Pair> pairs;
    // Where each source still listed stands among the pairs: a lookup for every neighbour and
    // stack member the copy meets, so that it never walks the lists.
    std::unordered_map<const ControlPoint*, std::size_t> place;

    // Every copy still listed, in list order.
    std::vector<ControlPoint*> Copies() const;
};

// The copy of a source point still listed; null for any other point.
ControlPoint* FindCopyOfCP(const SplineCopies& copies, const ControlPoint* point);
// `point` itself when it is a listed source (its copy then in `copy`), else null.
ControlPoint* TakeNextCopy(ControlPoint* point, ControlPoint*& copy, const SplineCopies& copies);

// Copies the listed points (all marked CP_IN_LIST) of `model`'s network as splines appended at
// `link`, which moves on to the last appended node's next link. A point between two unlisted
// neighbours, a hidden point and a point that would make a spline of its own is not copied: it
// leaves the list and loses its mark. A copy keeps its source's identifier and bias, and its
// smoothness only when the source has it; it is marked CP_IN_LIST and belongs to no segment.
// Runs that close on themselves close their copies, and copied stack members are stacked again.
// 1 on success; 0 when memory ran out: nodes already appended stay for the caller to delete,
// every other copy is gone and `copies` holds no copy.
int CopyCPsToSplines(ListNode**& link, const std::vector<ControlPoint*>& sources,
                     SplineCopies& copies, FigureCache& model);

// Links `added` at the end of the stack that holds `point`.
void AppendToStack(ControlPoint* point, ControlPoint* added);

// Connects every listed source to its copy: a source whose stack holds an unlisted spline end
// extends that spline by one point on the copy (the points so added to splines that were there
// before go into `extensions`); otherwise a new spline of two points runs from the stack to the
// copy (appended at `link`, which moves on). The points made stand in the copy's stack and, for
// the second kind, the source's. A source with a listed member below it in its stack is left to
// that member. 1; or 0 when memory ran out, the extensions then taken out again and the new
// splines left for the caller to delete.
int ConnectExtrusion(ListNode**& link, const SplineCopies& copies, FigureCache& model,
                     std::vector<ControlPoint*>& extensions);

// The link after the model's last spline, where commands append.
ListNode** SplineListEnd(FigureCache& model);
// A new list of the copies in their order, each marked CP_IN_LIST; it ends early when memory
// runs out.
ListNode* ListOfMarkedCopies(const std::vector<ControlPoint*>& copies);

// The process-wide clipboard of Copy and Paste: splines of copied points owned by no model,
// and copies of the image maps of the model copied from (linked through their siblings, in no
// model, naming no parent). Empty at start; each Copy replaces both halves.
struct SplineClipboard {
    ListNode* splines = nullptr;
    Surface* surfaces = nullptr;
};
SplineClipboard& GetSplineClipboard();
// Deletes both halves.
void EmptySplineClipboard();
