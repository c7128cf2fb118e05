// Models: defaults, destruction with the spline network, the first-of-kind child links, the
// skeleton's segments and border lists, binding a placed instance, and lookups by identifier.
#include "model/FigureCache.h"

#include "animation/Pose.h"

#include "foundation/IconImage.h"
#include "foundation/StringMessages.h"
#include "images/Reflect.h"
#include "materials/Material.h"
#include "model/Bone.h"
#include "model/CPIndex.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/GroupObject.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "platform/HostServices.h"
#include "platform/ids/StringIds.h"

#include <algorithm>

FigureCache::FigureCache() {
    end = Vec3(0, 0, 100);
    rollHandle = Vec3(0, 30, 0);
    Bone::ComputeBaseOrientation(*this);
    for (float* colour : {surfaceAttributes.diffuseColor, surfaceAttributes.specularColor})
        std::fill(colour, colour + 3, 1.0f);
    surfaceAttributes.ambiance = 0.2f;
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
    ReleasePointLists();
    DeleteSplineList(splines);
    lastEvaluatedFigure = nullptr;
    currentSegment = nullptr;
}

void FigureCache::ReleasePointLists() {
    for (Figure* figure : FigureInstances())
        figure->ReleaseModifierTable();
    ForEachBoneCache(GetFirstChildCache(), [](BoneCache* cache) {
        if (SegmentCache* segment = cache->AsSegmentCache()) {
            FreeCPList(segment->controlPoints);
            FreeCPList(segment->borderPoints);
        }
    });
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (GroupObject* group = dynamic_cast<GroupObject*>(child))
            FreeCPList(group->controlPoints);
    }
    ForEachModelPoint(splines, [](ControlPoint* point) {
        point->segment = nullptr;
        point->flags &= ~(CP_BORDER_BEFORE | CP_BORDER_AFTER | CP_IN_LIST);
    });
}

void DeleteSplineList(ListNode*& splines) {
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
    VeskObject* later = LaterOfSameType(child);
    return (first && later == first) || !first;
}

} // namespace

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
    Reflect** tail = &projectionMaps;
    while (*tail)
        tail = &(*tail)->nextProjectionMap;
    map->nextProjectionMap = nullptr;
    *tail = map;
}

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

void FigureCache::ChildRemoved(VeskObject* child) {
    for (const FirstOfKind& kind : kFirstOfKind) {
        if (this->*kind.link == child)
            this->*kind.link = NextOfType(child, kind.typeId);
    }
    if (surfaceAttributes.material == child)
        surfaceAttributes.material = static_cast<Material*>(NextOfType(child, kTypeMaterial));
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
        if (!found && segment && segment != skip)
            found = segment;
    });
    return found;
}

void FigureCache::AssignUnownedCPs() {
    SegmentCache* first = FindFirstSegmentCache(nullptr);
    if (!first)
        return;
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        if (!point->segment)
            first->AssignCP(point);
    });
}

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
    modelFlags &= ~kModelBoneTreeStale;
}

void FigureCache::UpdateHasBooleans() {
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
            ++segment->worldGeneration;
            ++segment->screenGeneration;
            segment->modifierTable = &figure->modifierTable;
            segment->previousPositions = figure->previousPositions;
            segment->previousPositionCount = figure->previousPositionCount;
            segment->boneMatrix = bone->matrix1;
            if (Segment* instance = dynamic_cast<Segment*>(bone))
                instance->InvalidateBorderCPs();
        });
    }
    boundInstance = figure;
    // The segments now hold this figure's matrices, whatever the last evaluation left.
    lastEvaluatedFigure = nullptr;
}

std::vector<Figure*> FigureCache::FigureInstances() const {
    std::vector<Figure*> figures;
    for (InstanceLink* link = instances; link; link = link->next) {
        if (Figure* figure = dynamic_cast<Figure*>(link->instance))
            figures.push_back(figure);
    }
    return figures;
}

void FigureCache::RebuildInstances() {
    for (InstanceLink* link = instances; link; link = link->next)
        link->instance->RebuildHierarchy();
}

void FigureCache::DropModifierEntries(std::uint32_t serial) {
    for (Figure* figure : FigureInstances()) {
        CPModifierTable& table = figure->modifierTable;
        if (CPModifierEntry* entry = table.EntryAt(serial)) {
            delete entry;
            table.entries[serial] = nullptr;
        }
    }
}

void FigureCache::RetargetModifierEntries(std::uint32_t serial, ControlPoint* point) {
    for (Figure* figure : FigureInstances()) {
        if (CPModifierEntry* entry = figure->modifierTable.EntryAt(serial))
            entry->controlPoint = point;
    }
}

VeskObject* FigureCache::FindPathByName(const String& name) const {
    for (VeskObject* path = firstPath; path && path->GetTypeId() == kTypePath;
         path = path->GetNextSibling()) {
        if (SameName(path->GetName(), name))
            return path;
    }
    return nullptr;
}

PoseCache* FigureCache::FindPoseToClearWith() const {
    if (poseToClearWith.IsEmpty())
        return nullptr;
    return FindPoseByName(poseToClearWith);
}

ControlPoint* FindCPByID(ListNode* splines, std::uint32_t cpid) {
    ControlPoint* found = nullptr;
    for (ListNode* node = splines; node && !found; node = node->next) {
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (!found && point->cpid == cpid)
                found = point;
        });
    }
    return found;
}
