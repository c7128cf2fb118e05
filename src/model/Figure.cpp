// Placed models: placing and naming, destruction, the first segment, the model's bounds from
// the posed bones, and the control-point modifier table.
#include "model/Figure.h"

#include "choreography/Chor.h"
#include "foundation/MemoryPool.h"
#include "foundation/StringMessages.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "platform/ids/StringIds.h"

// Places models in scenes and keeps the links between a placed figure and its model consistent.
// FigureFromCache builds a figure, chains it into the scene's list and gives it a free name; the
// destructor undoes such links in turn. Bones belong to the figure while their definitions belong
// to the model and are shared, so teardown clears a definition's link only where it still points
// at this figure's data. The modifier table grows to the model's control-point counter, and
// growing it binds the model to this figure again.
Figure::Figure() {
    renderFlags = kInitialRenderFlags;
    scriptFlags |= 0x1 | 0x2 | 0x4 | 0x8;
}

Figure::Figure(FigureCache* model, VeskObject* parent, bool registerIt)
    : ScriptObject(model, parent, registerIt) {
    renderFlags = kInitialRenderFlags;
    scriptFlags |= 0x1 | 0x2 | 0x4 | 0x8;
}

Figure* Figure::FigureFromCache(FigureCache* model, VeskObject* parent, bool registerIt) {
    Figure* figure = new Figure(model, parent, registerIt);
    // The class's operator new is noexcept, so a failed allocation gives null here instead of an
    // exception, and the constructor is not run.
    if (!figure)
        return nullptr;
    const String title = model->GetName().GetTitle();
    String name = String::Concat(LoadStringCopy(kStringShortcutTo), title);
    Chor* scene = dynamic_cast<Chor*>(parent);
    if (parent) {
        if (scene) {
            figure->nextFigure = scene->firstFigure;
            scene->firstFigure = figure;
        }
        // Numbering starts at 2: if "Shortcut to Horse" is taken, the next try is "Shortcut to
        // Horse (2)", then "(3)". The name is rebuilt from the title on each pass so that suffixes
        // do not pile up.
        for (int n = 2; parent->FindChildByTitle(name, kTypeFigure); ++n) {
            name = String::Concat(LoadStringCopy(kStringShortcutTo), title);
            name.Append(" (");
            name.Append(String(n));
            name.Append(")");
        }
    }
    // Set after the search, so the new figure, which may already be in the scene's list, gets its
    // name once it is known to be free.
    figure->SetName(name);
    if (scene && (scene->chorFlags & kChorOfProject))
        figure->AddToProjectTree(false);
    figure->UpdateTransforms();
    figure->UpdateShadedFlag();
    return figure;
}

Figure::~Figure() {
    // The ray-trace levels go while the segments and the scene they name are still whole.
    ReleaseRayObjects();
    if (Chor* scene = dynamic_cast<Chor*>(GetParent()))
        scene->ReleaseRayLevel();
    if (FigureCache* model = GetModel()) {
        if (model->lastEvaluatedFigure == this)
            model->lastEvaluatedFigure = nullptr;
    }
    if (cache && cache->boundInstance == this)
        cache->boundInstance = nullptr;
    ReleaseModifierTable();
    // The segment definitions bound to this figure forget its previous positions.
    ForEachBoneInTree(FirstChildBone(), [&](Bone* bone) {
        SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        // The pointer comparison spares a definition that has since been bound to another figure
        // with its own array.
        if (segment && previousPositions && segment->previousPositions == previousPositions) {
            segment->previousPositions = nullptr;
            segment->previousPositionCount = 0;
        }
    });
    if (Chor* scene = dynamic_cast<Chor*>(GetParent())) {
        // Walking the address of each link lets the head and a middle entry be removed the same
        // way.
        for (Figure** link = &scene->firstFigure; *link; link = &(*link)->nextFigure) {
            if (*link == this) {
                *link = nextFigure;
                break;
            }
        }
    }
}

void* Figure::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void Figure::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

FigureCache* Figure::GetModel() const {
    return dynamic_cast<FigureCache*>(cache);
}

namespace {

// Children before the bone, the bone before its following siblings.
Segment* FirstSegmentIn(Bone* first) {
    // For a segment A with a child segment B, the descent reaches B first and returns it, not A.
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        if (Segment* below = FirstSegmentIn(bone->FirstChildBone()))
            return below;
        if (Segment* segment = dynamic_cast<Segment*>(bone))
            return segment;
    }
    return nullptr;
}

} // namespace

Segment* Figure::GetFirstSegment() const {
    return FirstSegmentIn(FirstChildBone());
}

void Figure::UpdateModelBounds() {
    FigureCache* model = GetModel();
    Bone* first = FirstChildBone();
    // Without bones there is no box, and the model keeps the bounds it has.
    if (!model || !first)
        return;
    model->RecomputeBoneTree();
    // The box starts inside out, so the first point measured replaces both corners.
    Vec3 min(1e8f, 1e8f, 1e8f), max(-1e8f, -1e8f, -1e8f);
    ForEachBoneInTree(first, [&](Bone* bone) {
        if (bone->definition)
            bone->definition->ExtendBoundsTransformed(MultiplyMatrix(matrix4, bone->matrix3), min,
                                                      max);
    });
    MakeBoxCorners(min, max, model->bounds);
    // A model whose bone was not placed by hand gets its handles from the box: a max of (20, 30,
    // 90) puts the end at (0, 0, 90) and the roll handle at (0, 30, 0).
    if (!(model->modelFlags & kModelBonePlaced)) {
        model->end = Vec3(0, 0, max.z);
        model->rollHandle = Vec3(0, max.y, 0);
        Bone::ComputeBaseOrientation(*model);
    }
}

void Figure::UpdateShadedFlag() {
    bool shaded = false;
    // The figure's own override wins outright; the bones are not consulted then.
    if (scriptFlags & kScriptOverridesDrawing) {
        shaded = (scriptFlags & kScriptShaded) != 0;
    } else {
        ForEachBoneInTree(FirstChildBone(), [&](Bone* bone) {
            shaded |= bone->definition && (bone->definition->boneFlags & kBoneShaded);
        });
    }
    if (shaded)
        figureState |= kFigureShaded;
    else
        figureState &= ~kFigureShaded;
}

bool Figure::GrowModifierTable() {
    FigureCache* model = GetModel();
    if (!model)
        return false;
    const std::uint32_t newCount = model->controlPointCounter;
    // The table never shrinks here, and a table already large enough returns without a new bind.
    if (newCount <= modifierTable.count)
        return true;
    auto** entries =
        static_cast<CPModifierEntry**>(GeneralAlloc(sizeof(CPModifierEntry*) * newCount));
    // Nothing has been changed yet, so on failure the old entries and count remain valid together.
    if (!entries)
        return false;
    for (std::uint32_t i = 0; i < modifierTable.count; ++i)
        entries[i] = modifierTable.entries[i];
    GeneralFree(modifierTable.entries);
    modifierTable.entries = entries;
    modifierTable.count = newCount;
    model->BindFigure(this);
    return true;
}

void Figure::ReleaseModifierTable() {
    for (std::uint32_t i = 0; i < modifierTable.count; ++i) {
        if (CPModifierEntry* entry = modifierTable.entries[i]) {
            // The flag lives on the shared point, so it is cleared before the entry that leads to
            // the point is deleted.
            if (entry->controlPoint)
                entry->controlPoint->flags &= ~CP_MODIFIED;
            delete entry;
        }
    }
    GeneralFree(modifierTable.entries);
    // Null and zero leave an empty table, so a second release, as when the model goes before the
    // figure, finds no entries to delete.
    modifierTable.entries = nullptr;
    modifierTable.count = 0;
    ForEachBoneInTree(FirstChildBone(), [&](Bone* bone) {
        SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        if (segment && segment->modifierTable == &modifierTable)
            segment->modifierTable = nullptr;
    });
    // A segment of the model that this figure's tree no longer reaches may still hold the table.
    if (FigureCache* model = GetModel())
        ForEachBoneCache(model->GetFirstChildCache(), [&](BoneCache* definition) {
            SegmentCache* segment = definition->AsSegmentCache();
            if (segment && segment->modifierTable == &modifierTable)
                segment->modifierTable = nullptr;
        });
}
