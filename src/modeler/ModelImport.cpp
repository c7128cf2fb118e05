// Merging a model file into a model. The file is read into a model of its own and every check
// is made before the model is touched, so a refused import changes nothing.
#include "modeler/ModelImport.h"

#include "animation/Pose.h"
#include "foundation/FileDialogs.h"
#include "foundation/MemoryStream.h"
#include "foundation/StringMessages.h"
#include "images/Surface.h"
#include "model/BoneCache.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "platform/HostServices.h"
#include "platform/ids/ModelStringIds.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr const char* kInvalidModelFile = "Invalid model file: %1";
constexpr const char* kTooManyPoints = "Unable to import %1: too many control points.";

// The model read from the file, in no folder, its image-map entries off its patches; null when
// the file cannot be read or is no model (the user is told of the latter).
FigureCache* LoadImportedModel(const String& path) {
    String name(path);
    MemoryStream file;
    if (!file.OpenFile(name, VeskStream::kRead | VeskStream::kBinaryMarker))
        return nullptr;
    auto* loaded = new FigureCache;
    if (!loaded)
        return nullptr;
    loaded->SetName(name);
    loaded->ClearEmbedded();
    if (!loaded->IsFileOfKind(name) || !loaded->ReadModelFile(file)) {
        ShowMessage(FormatString1(kInvalidModelFile, name), kMessageInformation);
        delete loaded;
        return nullptr;
    }
    if (!loaded->FinishLoad()) {
        ShowOutOfMemory();
        delete loaded;
        return nullptr;
    }
    loaded->DetachSurfacesFromPatches();
    return loaded;
}

// A bone never placed (its end on its pivot) is laid along its points.
void FitUnplacedFirstBone(FigureCache& model) {
    SegmentCache* first = model.FindFirstSegmentCache(nullptr);
    if (first && first->end.Equals(first->pivot))
        first->FitBoneToCPs();
}

// Appends to a list without the membership walk: the imported points are new to it.
class ListTail {
public:
    explicit ListTail(ListNode** list) : link_(list) {
        while (link_ && *link_)
            link_ = &(*link_)->next;
    }
    void Append(ControlPoint* point) {
        if (!link_)
            return;
        auto* node = new ListNode;
        if (!node)
            return;
        node->item = point;
        point->flags |= CP_IN_LIST;
        *link_ = node;
        link_ = &node->next;
    }

private:
    ListNode** link_;
};

void MergeSplines(FigureCache& model, FigureCache& loaded, std::uint32_t base,
                  const ModelImportRequest& request) {
    ListTail selection(request.points);
    ForEachModelPoint(loaded.splines, [&](ControlPoint* point) {
        point->cpid += base;
        point->position = point->position + request.offset;
        // Serials index the placed models' modifier tables: they must be the model's own.
        point->serial = model.controlPointCounter++;
        selection.Append(point);
    });
    if (ListNode* last = loaded.splines) {
        while (last->next)
            last = last->next;
        last->next = model.splines;
        model.splines = loaded.splines;
        loaded.splines = nullptr;
    }
}

void RenumberImageMapEntries(FigureCache& loaded, std::uint32_t base) {
    for (VeskObject* map = loaded.firstSurface; map; map = map->GetNextSibling()) {
        auto* surface = dynamic_cast<Surface*>(map);
        if (!surface)
            continue;
        for (SurfacePatchEntry* entry = surface->entries; entry; entry = entry->next) {
            for (std::uint32_t& key : entry->key)
                key += base;
        }
    }
    loaded.firstSurface = nullptr;
}

// Each child with its subtree moves under the model, among the children of its type, renamed
// where a name is taken; one whose name cannot be made unique stays with the loaded model.
void MoveChildren(FigureCache& model, FigureCache& loaded) {
    bool bonesMoved = false;
    VeskObject* child = loaded.GetFirstChild();
    while (child) {
        VeskObject* following = child->GetNextSibling();
        if (child != loaded.poseContainer) {
            child->DetachSubtree();
            if (!VeskObject::MakeUniqueNamesInTree(model.GetFirstChild(), child, child)) {
                loaded.AddChildQuiet(child);
            } else {
                if (auto* definition = dynamic_cast<BoneCache*>(child)) {
                    // Detached, the definition heads a chain of its own.
                    SetBoneCacheOwnerRecursive(definition, model);
                    bonesMoved = true;
                }
                model.InsertChildByType(child);
                child->AddToProjectTree(false);
            }
        }
        child = following;
    }
    if (bonesMoved)
        model.RebuildInstances();
}

void MovePoses(FigureCache& model, FigureCache& loaded) {
    PoseContainer* from = loaded.poseContainer;
    PoseContainer* into = model.poseContainer;
    if (!from || !into)
        return;
    VeskObject* pose = from->GetFirstChild();
    while (pose) {
        VeskObject* following = pose->GetNextSibling();
        if (VeskObject::MakeUniqueName(into->GetFirstChild(), pose, pose)) {
            pose->DetachSubtree();
            into->AppendChild(pose);
            pose->AddToProjectTree(false);
        }
        pose = following;
    }
}

} // namespace

void SetBoneCacheOwnerRecursive(BoneCache* first, FigureCache& model) {
    for (BoneCache* cache = first; cache; cache = cache->GetNextSiblingCache()) {
        cache->owner = &model;
        if (auto* segment = dynamic_cast<SegmentCache*>(cache)) {
            ++segment->worldGeneration;
            ++segment->screenGeneration;
        }
        SetBoneCacheOwnerRecursive(cache->GetFirstChildCache(), model);
    }
}

int ImportModelFile(FigureCache& model, ModelImportRequest& request) {
    String path = request.fileName;
    if (path.IsEmpty()) {
        String extension("mdl");
        if (!RunFileDialogById(kStringImportModel, kStringModelImportFilter, path, extension,
                               String("MDL")))
            return 0;
    }
    FigureCache* loaded = LoadImportedModel(path);
    if (!loaded)
        return 0;
    const std::uint32_t base = GetGreatestCPID(model.splines);
    const std::uint32_t greatestLoaded = GetGreatestCPID(loaded->splines);
    if (std::uint64_t{base} + greatestLoaded > std::numeric_limits<std::uint32_t>::max()) {
        ShowMessage(FormatString1(kTooManyPoints, path), kMessageInformation);
        delete loaded;
        return 0;
    }
    if (loaded->poseContainer && !model.poseContainer) {
        auto* container = new PoseContainer;
        if (!container) {
            delete loaded;
            return 0;
        }
        model.AppendChild(container);
        model.poseContainer = container;
        container->AddToProjectTree(false);
    }

    // Imported splines go in front and shift every spline's place; renumbered points may take
    // identifiers that delete records still hold.
    model.FreeUndoList();
    model.DetachSurfacesFromPatches();
    FitUnplacedFirstBone(model);
    FitUnplacedFirstBone(*loaded);
    MergeSplines(model, *loaded, base, request);
    model.greatestCPID = std::max(model.greatestCPID, base + greatestLoaded);
    RenumberImageMapEntries(*loaded, base);
    MoveChildren(model, *loaded);
    MovePoses(model, *loaded);
    // What could not be moved goes with the loaded model.
    delete loaded;

    for (Figure* figure : model.FigureInstances())
        figure->UpdateTransforms();
    model.SetModified();
    model.modelFlags |= kModelPatchesStale;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(model));
    return 1;
}
