// Copying pieces of a spline network into free-standing splines, connecting an extrusion to its
// copy, and the process-wide spline clipboard.
#include "modeler/SplineCopies.h"

#include "foundation/MemoryPool.h"
#include "images/Surface.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SplineEditing.h"
#include "modeler/SplineNodes.h"

#include <new>

namespace {

// Set on a source point once the run through it is copied.
constexpr std::uint32_t kCopyVisited = 0x100;

// A spline node of the general pool, which the list functions free like any other node.
ListNode* NewCopySplineNode() {
    void* memory = GeneralAlloc(sizeof(ListNode));
    return memory ? ::new (memory) ListNode : nullptr;
}

void AppendCopyNode(ListNode**& link, ListNode* node) {
    *link = node;
    link = &node->next;
}

void ForgetSource(SplineCopies& copies, std::size_t index) {
    SplineCopies::Pair& pair = copies.pairs[index];
    pair.source->flags &= ~(CP_IN_LIST | kCopyVisited);
    copies.place.erase(pair.source);
    pair = {};
}

// After a failure: the copies that no appended node holds are deleted and every source loses
// the visited mark; the caller deletes the appended nodes.
void DropUnplacedCopies(SplineCopies& copies, const std::vector<bool>& placed) {
    for (std::size_t i = 0; i < copies.pairs.size(); ++i) {
        SplineCopies::Pair& pair = copies.pairs[i];
        if (!pair.source)
            continue;
        pair.source->flags &= ~kCopyVisited;
        if (!placed[i])
            DeleteControlPoint(pair.copy);
    }
    copies.pairs.clear();
    copies.place.clear();
}

// The copy of every listed source that is not an inner point between unlisted neighbours, not
// hidden; false when memory ran out.
bool MakeCopies(const std::vector<ControlPoint*>& sources, SplineCopies& copies,
                FigureCache& model) {
    for (ControlPoint* source : sources) {
        if (!source || copies.place.count(source))
            continue;
        const bool inner = source->prev && source->next && !(source->prev->flags & CP_IN_LIST) &&
                           !(source->next->flags & CP_IN_LIST);
        if (inner || (source->flags & CP_HIDDEN)) {
            source->flags &= ~CP_IN_LIST;
            continue;
        }
        ControlPoint* copy = model.InsertCPAfter(nullptr, source->position, true);
        if (!copy)
            return false;
        copy->bias1 = source->bias1;
        copy->bias2 = source->bias2;
        copy->cpid = source->cpid;
        if (!(source->flags & CP_SMOOTH))
            copy->flags &= ~CP_SMOOTH;
        copy->flags |= CP_IN_LIST;
        copies.place.emplace(source, copies.pairs.size());
        copies.pairs.push_back({source, copy});
    }
    return true;
}

// The listed source `point`, not yet reached by a run, marked as reached; null otherwise.
ControlPoint* TakeUnvisited(ControlPoint* point, ControlPoint*& copy, const SplineCopies& copies) {
    if (!point || (point->flags & kCopyVisited) || !TakeNextCopy(point, copy, copies))
        return nullptr;
    point->flags |= kCopyVisited;
    return point;
}

// Links the copies of the run of listed points through the pair's source, closed when the run
// closes on itself; the run's sources go into `run`. Answers the run's first copy.
ControlPoint* LinkRun(const SplineCopies::Pair& start, const SplineCopies& copies,
                      std::vector<const ControlPoint*>& run) {
    ControlPoint* first = start.copy;
    ControlPoint* last = start.copy;
    ControlPoint* copy = nullptr;
    start.source->flags |= kCopyVisited;
    run.assign(1, start.source);
    ControlPoint* at = start.source->next;
    for (; at != start.source && TakeUnvisited(at, copy, copies); at = at->next) {
        last->next = copy;
        copy->prev = last;
        last = copy;
        run.push_back(at);
    }
    if (at == start.source) {
        last->next = first;
        first->prev = last;
        last->flags |= CP_LOOP_END;
        return first;
    }
    for (at = start.source->prev; TakeUnvisited(at, copy, copies); at = at->prev) {
        copy->next = first;
        first->prev = copy;
        first = copy;
        run.push_back(at);
    }
    return first;
}

// Each copy is stacked after the copy of the nearest copied member above its source.
void StackCopies(const SplineCopies& copies) {
    for (const SplineCopies::Pair& pair : copies.pairs) {
        if (!pair.source)
            continue;
        for (ControlPoint* member = pair.source->stackPrev; member; member = member->stackPrev) {
            if (ControlPoint* above = FindCopyOfCP(copies, member)) {
                pair.copy->stackPrev = above;
                above->stackNext = pair.copy;
                UpdateSplineStartLinks(above);
                break;
            }
        }
    }
}

} // namespace

std::vector<ControlPoint*> SplineCopies::Copies() const {
    std::vector<ControlPoint*> made;
    made.reserve(place.size());
    for (const Pair& pair : pairs)
        if (pair.copy)
            made.push_back(pair.copy);
    return made;
}

ControlPoint* FindCopyOfCP(const SplineCopies& copies, const ControlPoint* point) {
    auto found = copies.place.find(point);
    return found == copies.place.end() ? nullptr : copies.pairs[found->second].copy;
}

ControlPoint* TakeNextCopy(ControlPoint* point, ControlPoint*& copy, const SplineCopies& copies) {
    ControlPoint* found = FindCopyOfCP(copies, point);
    if (!found)
        return nullptr;
    copy = found;
    return point;
}

int CopyCPsToSplines(ListNode**& link, const std::vector<ControlPoint*>& sources,
                     SplineCopies& copies, FigureCache& model) {
    copies.pairs.reserve(sources.size());
    copies.place.reserve(sources.size());
    // Files carry flag bits through unchanged: a mark left there must not pass for a visit.
    for (ControlPoint* source : sources)
        if (source)
            source->flags &= ~kCopyVisited;
    if (!MakeCopies(sources, copies, model)) {
        DropUnplacedCopies(copies, std::vector<bool>(copies.pairs.size(), false));
        return 0;
    }
    std::vector<bool> placed(copies.pairs.size(), false);
    std::vector<const ControlPoint*> run;
    for (std::size_t i = 0; i < copies.pairs.size(); ++i) {
        const SplineCopies::Pair pair = copies.pairs[i];
        if (!pair.source || (pair.source->flags & kCopyVisited))
            continue;
        ControlPoint* first = LinkRun(pair, copies, run);
        if (run.size() == 1) {
            // A point alone makes no spline.
            DeleteControlPoint(pair.copy);
            ForgetSource(copies, i);
            continue;
        }
        ListNode* node = NewCopySplineNode();
        if (!node) {
            DropUnplacedCopies(copies, placed);
            return 0;
        }
        node->item = first;
        AppendCopyNode(link, node);
        for (const ControlPoint* source : run)
            placed[copies.place.at(source)] = true;
    }
    StackCopies(copies);
    for (const SplineCopies::Pair& pair : copies.pairs)
        if (pair.source)
            pair.source->flags &= ~kCopyVisited;
    return 1;
}

void AppendToStack(ControlPoint* point, ControlPoint* added) {
    ControlPoint* last = point;
    while (last->stackNext)
        last = last->stackNext;
    last->stackNext = added;
    added->stackPrev = last;
}

namespace {

// A point an extrusion put at the end of a spline that was there before: taken out again when
// the extrusion fails.
struct ExtendedEnd {
    ListNode* node; // the spline's node when the point became its first point
    ControlPoint* point;
};

// The point on `copy` that extends the first spline end found in the stack from `last` up;
// null when no member ends its spline or memory ran out (`failed`).
ControlPoint* ExtendStackEnd(ControlPoint* last, ControlPoint* copy, FigureCache& model,
                             std::vector<ExtendedEnd>& extended, bool& failed) {
    for (ControlPoint* member = last; member; member = member->stackPrev) {
        ControlPoint* made = nullptr;
        ListNode* node = nullptr;
        if (!member->next) {
            made = model.InsertCPAfter(member, copy->position, false);
        } else if (!member->prev) {
            node = SplineNodeOf(model.splines, member);
            if (!node)
                continue;
            made = model.InsertCPAtSplineStart(node, member, copy->position, false);
        } else {
            continue;
        }
        failed = !made;
        if (made)
            extended.push_back({node, made});
        return made;
    }
    return nullptr;
}

// A new spline of two points from the end of the source's stack to the copy; false when memory
// ran out (a node already appended stays for the caller).
bool AddConnectingSpline(ListNode**& link, ControlPoint* last, ControlPoint* copy,
                         FigureCache& model) {
    ListNode* node = NewCopySplineNode();
    if (!node)
        return false;
    AppendCopyNode(link, node);
    ControlPoint* first = model.InsertCPAfter(nullptr, last->position, false);
    if (!first)
        return false;
    node->item = first;
    AppendToStack(last, first);
    ControlPoint* second = model.InsertCPAfter(first, copy->position, false);
    if (!second)
        return false;
    AppendToStack(copy, second);
    return true;
}

} // namespace

int ConnectExtrusion(ListNode**& link, const SplineCopies& copies, FigureCache& model,
                     std::vector<ControlPoint*>& extensions) {
    std::vector<ExtendedEnd> extended;
    bool failed = false;
    for (const SplineCopies::Pair& pair : copies.pairs) {
        if (!pair.source)
            continue;
        ControlPoint* last = pair.source;
        while (last->stackNext && !(last->stackNext->flags & CP_IN_LIST))
            last = last->stackNext;
        if (last->stackNext)
            continue;
        if (ControlPoint* made = ExtendStackEnd(last, pair.copy, model, extended, failed)) {
            AppendToStack(pair.copy, made);
            continue;
        }
        if (failed || !AddConnectingSpline(link, last, pair.copy, model)) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        for (const ExtendedEnd& end : extended)
            extensions.push_back(end.point);
        return 1;
    }
    // The splines that were there before lose their new ends; the new splines are the caller's.
    for (auto end = extended.rbegin(); end != extended.rend(); ++end) {
        if (end->node)
            UnlinkCPFromSpline(end->node, end->point);
        else
            DeleteControlPoint(end->point);
    }
    return 0;
}

ListNode** SplineListEnd(FigureCache& model) {
    ListNode** end = &model.splines;
    while (*end)
        end = &(*end)->next;
    return end;
}

ListNode* ListOfMarkedCopies(const std::vector<ControlPoint*>& copies) {
    ListNode* list = nullptr;
    ListNode** tail = &list;
    for (ControlPoint* copy : copies) {
        auto* node = new ListNode;
        if (!node)
            break;
        copy->flags |= CP_IN_LIST;
        node->item = copy;
        *tail = node;
        tail = &node->next;
    }
    return list;
}

SplineClipboard& GetSplineClipboard() {
    static SplineClipboard clipboard;
    return clipboard;
}

void EmptySplineClipboard() {
    SplineClipboard& clipboard = GetSplineClipboard();
    DeleteSplineList(clipboard.splines);
    FreeSurfaceList(clipboard.surfaces);
}
