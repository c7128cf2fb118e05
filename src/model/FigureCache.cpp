// Models: defaults, destruction with the spline network, the first-of-kind child links, the
// skeleton's segments and border lists, binding a placed instance, and lookups by identifier.
#include "model/FigureCache.h"

#include "animation/Pose.h"

#include "foundation/IconImage.h"
#include "foundation/StringMessages.h"
#include "images/Reflect.h"
#include "materials/Material.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/GroupObject.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "platform/HostServices.h"
#include "platform/ids/StringIds.h"

#include <algorithm>

// Keeps a model's shared data in step: its child links, segments, splines, and the placed figures
// that use it. Children being linked or removed update the first-of-kind pointers and the
// projection map list, while BindFigure points the shared segment definitions at one figure's pose
// and tables at a time. Destruction takes modifier entries and point lists away before the
// splines, since both refer to the control points. CPIndex finds points by identifier, through a
// direct table when identifiers are compact and a sorted array when they are spread out.
FigureCache::FigureCache() {
    end = Vec3(0, 0, 100);
    rollHandle = Vec3(0, 30, 0);
    // Both handles are set before the orientation is computed, the same order as in
    // Figure::UpdateModelBounds.
    Bone::ComputeBaseOrientation(*this);
    for (float* colour : {surfaceAttributes.diffuseColor, surfaceAttributes.specularColor})
        std::fill(colour, colour + 3, 1.0f);
    surfaceAttributes.ambiance = 0.2f;
    // 0x2FF sets bits 0 to 7 and bit 9; bit 8 keeps its value.
    surfaceAttributes.flags |= 0x2FF;
}

FigureCache* FigureCache::FigureCacheInParent(const String& name, VeskObject* parent) {
    FigureCache* model = new FigureCache;
    if (model)
        model->NameAndAppend(name, parent);
    return model;
}

FigureCache::~FigureCache() {
    Host().Workspace().CloseDependentDocuments(*this);
    // The entries on the patches go back to their image maps, which free them.
    DetachSurfacesFromPatches();
    patches.Release();
    // Has to come before the splines are deleted: it reaches the points through the modifier
    // entries and through the spline list, and writes to them.
    ReleasePointLists();
    DeleteSplineList(splines);
    lastEvaluatedFigure = nullptr;
    currentSegment = nullptr;
}

void FigureCache::ReleasePointLists() {
    // Goes first because each entry released clears a flag on its control point.
    for (Figure* figure : FigureInstances())
        figure->ReleaseModifierTable();
    ForEachBoneCache(GetFirstChildCache(), [](BoneCache* cache) {
        if (SegmentCache* segment = cache->AsSegmentCache()) {
            FreeCPList(segment->controlPoints);
            FreeCPList(segment->borderPoints);
        }
    });
    // Groups are looked for among the model's direct children, not deeper.
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (GroupObject* group = dynamic_cast<GroupObject*>(child))
            FreeCPList(group->controlPoints);
    }
    // The points survive this call, so they must not keep a segment or list flags that describe
    // lists just freed. With a null segment they count as unowned for AssignUnownedCPs.
    ForEachModelPoint(splines, [](ControlPoint* point) {
        point->segment = nullptr;
        point->flags &= ~(CP_BORDER_BEFORE | CP_BORDER_AFTER | CP_IN_LIST);
    });
}

void DeleteSplineList(ListNode*& splines) {
    // The head moves on before its node is freed, so the caller's list is valid at each step and
    // null at the end.
    while (ListNode* node = splines) {
        splines = node->next;
        DeleteSplineCPs(node->item);
        FreeListNode(node);
    }
}

bool FigureCache::IsFileHeader(const Header& header) const {
    return header.id == kHeaderFigureFile;
}

namespace {

// The first-of-kind links that a model keeps to its children, by type code.
struct FirstOfKind {
    // Holds a pointer to member, so one loop can serve several links. The first material is
    // handled apart because its link lies inside surfaceAttributes.
    int typeId;
    VeskObject* FigureCache::*link;
};

constexpr FirstOfKind kFirstOfKind[] = {
    {kTypeSurface, &FigureCache::firstSurface},
    {kTypePath, &FigureCache::firstPath},
};

// The next sibling of `child` when it is of type `typeId`, else null. The child itself may be
// under destruction, so nothing virtual of it is asked.
VeskObject* NextOfType(const VeskObject* child, int typeId) {
    // Looks at the immediate neighbour alone, so children of one kind count as a single unbroken
    // run, as they do in FindPathByName.
    VeskObject* next = child->GetNextSibling();
    return next && next->GetTypeId() == typeId ? next : nullptr;
}

// The first later sibling of `child` of the same type, or null.
VeskObject* LaterOfSameType(const VeskObject* child) {
    for (VeskObject* sibling = child->GetNextSibling(); sibling;
         sibling = sibling->GetNextSibling()) {
        if (sibling->GetTypeId() == child->GetTypeId())
            return sibling;
    }
    return nullptr;
}

// A newly linked child becomes the first of its kind when none is known yet, or when it was
// linked in front of the known first.
bool BecomesFirst(VeskObject* child, const VeskObject* first) {
    // With B known as first, a new A linked ahead of B finds B as its next of the kind and takes
    // over. A new C linked behind B does not find B, so B stays first.
    VeskObject* later = LaterOfSameType(child);
    return (first && later == first) || !first;
}

} // namespace

// Keeps the list in the order of the maps among the model's children. With M1 and M3 listed,
// linking M2 between them finds M3 as the later sibling and goes in ahead of it; linking a map
// already listed changes nothing.
void FigureCache::LinkProjectionMap(Reflect* map) {
    for (Reflect* known = projectionMaps; known; known = known->nextProjectionMap) {
        if (known == map)
            return;
    }
    // In front of the first later sibling that is in the list; only links are compared, since
    // a sibling may be under destruction.
    for (VeskObject* later = map->GetNextSibling(); later; later = later->GetNextSibling()) {
        for (Reflect** link = &projectionMaps; *link; link = &(*link)->nextProjectionMap) {
            if (*link == later) {
                map->nextProjectionMap = *link;
                *link = map;
                return;
            }
        }
    }
    // No later sibling is listed, so the map belongs at the end.
    Reflect** tail = &projectionMaps;
    while (*tail)
        tail = &(*tail)->nextProjectionMap;
    map->nextProjectionMap = nullptr;
    *tail = map;
}

// Called for a removed child of any kind; when nothing matches, the list is left as it is.
void FigureCache::UnlinkProjectionMap(const VeskObject* object) {
    // A map under destruction has taken itself out already, so a match is always whole.
    for (Reflect** link = &projectionMaps; *link; link = &(*link)->nextProjectionMap) {
        if (*link == object) {
            *link = (*link)->nextProjectionMap;
            return;
        }
    }
}

void FigureCache::ChildLinked(VeskObject* child) {
    const int type = child->GetTypeId();
    for (const FirstOfKind& kind : kFirstOfKind) {
        if (type == kind.typeId && BecomesFirst(child, this->*kind.link))
            this->*kind.link = child;
    }
    if (type == kTypeMaterial && BecomesFirst(child, surfaceAttributes.material))
        surfaceAttributes.material = static_cast<Material*>(child);
    if (type == kTypeReflect)
        LinkProjectionMap(static_cast<Reflect*>(child));
}

// Compares stored pointers instead of asking the child for its type, since the child may be under
// destruction. The child's next-sibling link must still be intact at the call, because the
// successor is read from it.
void FigureCache::ChildRemoved(VeskObject* child) {
    for (const FirstOfKind& kind : kFirstOfKind) {
        if (this->*kind.link == child)
            this->*kind.link = NextOfType(child, kind.typeId);
    }
    if (surfaceAttributes.material == child)
        surfaceAttributes.material = static_cast<Material*>(NextOfType(child, kTypeMaterial));
    // These two links have no successor among the siblings, so they simply become null.
    if (poseContainer == child)
        poseContainer = nullptr;
    if (currentSegment == child)
        currentSegment = nullptr;
    UnlinkProjectionMap(child);
}

int FigureCache::CountCPs() const {
    int count = 0;
    ForEachModelPoint(splines, [&](ControlPoint*) { ++count; });
    return count;
}

void FigureCache::InvalidateAllCPs() {
    ForEachModelPoint(splines, [](ControlPoint* point) {
        point->Invalidate(0);
        // The rest of a stack is reached from its head alone, so the chain is not walked again
        // from each member in the middle.
        if (!point->stackPrev) {
            for (ControlPoint* member = point->stackNext; member; member = member->stackNext)
                member->Invalidate(0);
        }
    });
}

SegmentCache* FigureCache::FindFirstSegmentCache(const SegmentCache* skip) const {
    SegmentCache* found = nullptr;
    ForEachBoneCache(GetFirstChildCache(), [&](BoneCache* cache) {
        SegmentCache* segment = cache->AsSegmentCache();
        // The walk is not cut short once a segment is found, so the test on found keeps a later
        // one from replacing it.
        if (!found && segment && segment != skip)
            found = segment;
    });
    return found;
}

void FigureCache::AssignUnownedCPs() {
    SegmentCache* first = FindFirstSegmentCache(nullptr);
    // Without a segment there is nothing to take the points, and they stay unowned.
    if (!first)
        return;
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        if (!point->segment)
            first->AssignCP(point);
    });
}

// Returns null when the model has no segment and a new one could not be made.
SegmentCache* FigureCache::FindOrAddFirstSegment() {
    if (SegmentCache* first = FindFirstSegmentCache(nullptr))
        return first;
    String name = LoadStringCopy(kStringBone);
    name.Append(String(1));
    return AddDefaultSegment(name);
}

SegmentCache* FigureCache::AddDefaultSegment(const String& name) {
    SegmentCache* segment = SegmentCache::SegmentCacheWithName(name);
    if (!segment)
        return nullptr;
    segment->owner = this;
    segment->SetParent(this);
    segment->SetColor(DefaultBoneColor(0));
    // Meant for a model without children; any it has stay, after the new segment.
    segment->SetNextSibling(GetFirstChild());
    SetFirstChild(segment);
    // Takes over all points the walk visits, even those that already have a segment, unlike
    // AssignUnownedCPs.
    ForEachModelPoint(splines, [&](ControlPoint* point) { segment->AssignCP(point); });
    return segment;
}

namespace {

// Each definition's children first, then its own border list when it is a segment.
void UpdateBorderCPsInTree(BoneCache* first) {
    for (BoneCache* cache = first; cache; cache = cache->GetNextSiblingCache()) {
        UpdateBorderCPsInTree(cache->GetFirstChildCache());
        if (SegmentCache* segment = cache->AsSegmentCache())
            segment->UpdateBorderCPs();
    }
}

} // namespace

void FigureCache::UpdateSegmentBorders() {
    UpdateBorderCPsInTree(GetFirstChildCache());
}

void FigureCache::RecomputeBoneTree() {
    RecomputeBoneCacheTree(GetFirstChildCache());
    // The tree below the model has just been recomputed in full, so the stale mark can go. Callers
    // may also ask for this while the mark is not set, as Figure::UpdateModelBounds does.
    modelFlags &= ~kModelBoneTreeStale;
}

void FigureCache::UpdateHasBooleans() {
    // Worked out afresh from the segments, so the flag also goes off when the last cutter is
    // removed.
    bool any = false;
    ForEachBoneCache(GetFirstChildCache(), [&](BoneCache* cache) {
        SegmentCache* segment = cache->AsSegmentCache();
        any |= segment && segment->IsBooleanCutter();
    });
    if (any)
        modelFlags |= kModelHasBooleans;
    else
        modelFlags &= ~kModelHasBooleans;
}

// Definitions are shared by all figures of the model and hold the links of one at a time, so
// binding a figure replaces those of the one bound before. Bind again after changing data that the
// segments copy from the figure.
void FigureCache::BindFigure(Figure* figure) {
    Bone* first = figure->FirstChildBone();
    if (first && dynamic_cast<Figure*>(first->owner)) {
        ForEachBoneInTree(first, [&](Bone* bone) {
            BoneCache* definition = bone->definition;
            if (!definition)
                return;
            definition->boundInstance = bone;
            SegmentCache* segment = definition->AsSegmentCache();
            if (!segment)
                return;
            // Both counters advance on each bind, even to the same figure, so a result noted under
            // an earlier count can be told from a current one.
            ++segment->worldGeneration;
            ++segment->screenGeneration;
            // This is the address of the table member, not of its entries, so a table that grows
            // is seen through the same link. Figure::ReleaseModifierTable compares this address to
            // find the links it must clear.
            segment->modifierTable = &figure->modifierTable;
            // The array pointer and count are copied, so a figure given a new array needs another
            // bind before its segments see it.
            segment->previousPositions = figure->previousPositions;
            segment->previousPositionCount = figure->previousPositionCount;
            segment->boneMatrix = bone->matrix1;
            if (Segment* instance = dynamic_cast<Segment*>(bone))
                instance->InvalidateBorderCPs();
        });
    }
    // Set even when the figure has no bones; the figure's destructor clears it again.
    boundInstance = figure;
    // The segments now hold this figure's matrices, whatever the last evaluation left.
    lastEvaluatedFigure = nullptr;
}

// Returns a separate list of pointers, leaving out instances that are not figures. The figures
// themselves are not owned by it.
std::vector<Figure*> FigureCache::FigureInstances() const {
    std::vector<Figure*> figures;
    for (InstanceLink* link = instances; link; link = link->next) {
        if (Figure* figure = dynamic_cast<Figure*>(link->instance))
            figures.push_back(figure);
    }
    return figures;
}

void FigureCache::RebuildInstances() {
    // The next link is read after the rebuild, so RebuildHierarchy must leave the current link in
    // place.
    for (InstanceLink* link = instances; link; link = link->next)
        link->instance->RebuildHierarchy();
}

void FigureCache::DropModifierEntries(std::uint32_t serial) {
    for (Figure* figure : FigureInstances()) {
        CPModifierTable& table = figure->modifierTable;
        if (CPModifierEntry* entry = table.EntryAt(serial)) {
            delete entry;
            // The emptied slot keeps a later ReleaseModifierTable from deleting the entry again.
            // The point's CP_MODIFIED flag is not touched here.
            table.entries[serial] = nullptr;
        }
    }
}

// For when another point object takes over a serial: the entry stays at its index, and
// ReleaseModifierTable will later write to the point through this pointer.
void FigureCache::RetargetModifierEntries(std::uint32_t serial, ControlPoint* point) {
    for (Figure* figure : FigureInstances()) {
        if (CPModifierEntry* entry = figure->modifierTable.EntryAt(serial))
            entry->controlPoint = point;
    }
}

VeskObject* FigureCache::FindPathByName(const String& name) const {
    // Stops at the first sibling that is not a path, so the search covers the run of paths
    // starting at firstPath.
    for (VeskObject* path = firstPath; path && path->GetTypeId() == kTypePath;
         path = path->GetNextSibling()) {
        if (SameName(path->GetName(), name))
            return path;
    }
    return nullptr;
}

PoseCache* FigureCache::FindPoseToClearWith() const {
    // An empty name means no pose was chosen, so no lookup is made.
    if (poseToClearWith.IsEmpty())
        return nullptr;
    return FindPoseByName(poseToClearWith);
}

ControlPoint* FindCPByID(ListNode* splines, std::uint32_t cpid) {
    ControlPoint* found = nullptr;
    // Splines after the match are skipped, but the spline holding it is walked to its end. When
    // identifiers repeat, the first in walk order wins, as in CPIndex.
    for (ListNode* node = splines; node && !found; node = node->next) {
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (!found && point->cpid == cpid)
                found = point;
        });
    }
    return found;
}

void CPIndex::Build(FigureCache& model) {
    Build(model.splines);
}

// Fills the table in one walk when the caller can foretell the number of points and the greatest
// identifier. Wrong estimates cost time, not correctness: the walk measures the real values, and
// the two-walk build takes over if they do not fit.
void CPIndex::Build(FigureCache& model, std::size_t countExpected, std::uint32_t greatestExpected) {
    // With 100 points expected the limit is 4 * 100 + 1024 = 1424; a greatest identifier of 1425
    // goes straight to the two-walk build.
    if (greatestExpected > 4 * countExpected + 1024) {
        Build(model.splines);
        return;
    }
    entries_.clear();
    table_.assign(std::size_t{greatestExpected} + 1, nullptr);
    std::size_t count = 0;
    std::uint32_t greatest = 0;
    bool duplicates = false;
    bool fits = true;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) {
        ++count;
        greatest = std::max(greatest, point->cpid);
        // Such a point has no slot in the table, so this attempt is given up, and the check after
        // the walk starts over.
        if (point->cpid > greatestExpected) {
            fits = false;
            return;
        }
        ControlPoint*& slot = table_[point->cpid];
        if (slot)
            duplicates = true;
        else
            slot = point;
    });
    // The table must be the one the two walks make, to its size.
    if (fits && greatest <= 4 * count + 1024) {
        // Can only shrink the table, since each identifier fitted: with 500 expected and 480
        // found, 501 slots become 481.
        table_.resize(std::size_t{greatest} + 1);
        dense_ = true;
        duplicates_ = duplicates;
        return;
    }
    Build(model.splines);
}

void CPIndex::Build(ListNode* splines) {
    entries_.clear();
    table_.clear();
    std::size_t count = 0;
    std::uint32_t greatest = 0;
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        ++count;
        greatest = std::max(greatest, point->cpid);
    });
    duplicates_ = false;
    // A table of up to a few times as many slots as points costs less than sorting them.
    dense_ = greatest <= 4 * count + 1024;
    // Ten points with a greatest identifier of 1064 still use the table; 1065 gives the sorted
    // array. A model without points gets a table with one null slot.
    if (dense_) {
        table_.assign(std::size_t{greatest} + 1, nullptr);
        ForEachModelPoint(splines, [&](ControlPoint* point) {
            ControlPoint*& slot = table_[point->cpid];
            if (slot)
                duplicates_ = true;
            else
                slot = point;
        });
        return;
    }
    entries_.reserve(count);
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        entries_.push_back({point->cpid, point});
    });
    // Stability keeps points with equal identifiers in walk order, so the lower bound in Find
    // lands on the first of them, the same point the table would hold.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.cpid < b.cpid; });
    // After sorting, equal identifiers lie side by side, so comparing neighbours is enough.
    duplicates_ =
        std::adjacent_find(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.cpid == b.cpid;
        }) != entries_.end();
}

// Once set, the answer stays true until the next Build; erasing a point does not clear it.
bool CPIndex::HasDuplicates() const {
    return duplicates_;
}

// Slots are read in rising order, so the entries come out sorted as the binary searches require.
// The duplicate flag carries over unchanged.
void CPIndex::MakeSparse() {
    entries_.clear();
    for (std::size_t cpid = 0; cpid < table_.size(); ++cpid) {
        if (table_[cpid])
            entries_.push_back({static_cast<std::uint32_t>(cpid), table_[cpid]});
    }
    table_.clear();
    table_.shrink_to_fit();
    dense_ = false;
}

void CPIndex::Insert(ControlPoint* point) {
    const std::uint32_t cpid = point->cpid;
    // A table of 101 slots grows for identifiers up to 2 * 101 + 1024 = 1226. An identifier of
    // 5000 turns the index into the sorted array instead of allocating thousands of empty slots.
    if (dense_ && cpid >= table_.size()) {
        // Identifiers come from the points' own records, which may lie anywhere below 2^32.
        if (cpid <= 2 * table_.size() + 1024)
            table_.resize(std::size_t{cpid} + 1, nullptr);
        else
            MakeSparse();
    }
    // Tested again because the step above may have switched to the sorted array.
    if (dense_) {
        ControlPoint*& slot = table_[cpid];
        if (slot)
            duplicates_ = true;
        else
            slot = point;
        return;
    }
    auto place =
        std::lower_bound(entries_.begin(), entries_.end(), cpid,
                         [](const Entry& entry, std::uint32_t id) { return entry.cpid < id; });
    // The point already present keeps its place, and the newcomer is recorded only through the
    // duplicate flag.
    if (place != entries_.end() && place->cpid == cpid)
        duplicates_ = true;
    else
        entries_.insert(place, {cpid, point});
}

void CPIndex::Erase(const ControlPoint* point) {
    const std::uint32_t cpid = point->cpid;
    if (dense_) {
        // The pointer must match too, so erasing a point that lost its slot to another with the
        // same identifier leaves the holder in place. The point must still carry the identifier it
        // was indexed under.
        if (cpid < table_.size() && table_[cpid] == point)
            table_[cpid] = nullptr;
        return;
    }
    auto place =
        std::lower_bound(entries_.begin(), entries_.end(), cpid,
                         [](const Entry& entry, std::uint32_t id) { return entry.cpid < id; });
    if (place != entries_.end() && place->point == point)
        entries_.erase(place);
}

ControlPoint* CPIndex::Find(std::uint32_t cpid) const {
    // An identifier past the end of the table is simply unknown, and an empty slot gives null as
    // well.
    if (dense_)
        return cpid < table_.size() ? table_[cpid] : nullptr;
    auto found =
        std::lower_bound(entries_.begin(), entries_.end(), cpid,
                         [](const Entry& entry, std::uint32_t id) { return entry.cpid < id; });
    // The lower bound may land on a greater identifier, so equality is checked before the point is
    // returned.
    return found != entries_.end() && found->cpid == cpid ? found->point : nullptr;
}
