// Copies of a model's image maps for a Ctrl drop.
#include "images/ImageMapCopies.h"

#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "model/Patch.h"

#include <map>

namespace {

// Links the copy and puts it (with its children) in the tree.
void LinkCopyUnder(VeskObject& copy, VeskObject& parent, VeskObject* after) {
    // The environment map and rotoscope copies take over all the original's flags, so without this
    // a copy of a selected map would enter the tree selected as well.
    copy.ClearFlags(ObjectFlags::Selected);
    parent.InsertChildAfter(&copy, after);
    copy.AddToProjectTree(false);
}

} // namespace

Surface* CopyDecalUnder(Surface& decal, VeskObject& parent, VeskObject* after) {
    // The entries on the patches go back to their decals first, so that the copy gets all of
    // them.
    auto* model = dynamic_cast<FigureCache*>(&parent);
    if (model)
        model->DetachSurfacesFromPatches();
    bool complete = false;
    Surface* copy = CopyDecal(decal, complete);
    // A partial copy is thrown away, entries first, so the caller gets a whole decal or null.
    if (copy && !complete) {
        copy->FreeEntries();
        delete copy;
        copy = nullptr;
    }
    // Pairs each original stamp with its copy for the entries' second pass below. When there is no
    // copy the loop starts at null and does nothing.
    std::map<const Stamp*, Stamp*> stampCopies;
    for (VeskObject* child = copy ? decal.GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
        if (child->GetTypeId() != kTypeStamp)
            continue;
        auto* stamp = new Stamp;
        if (!stamp) {
            copy->FreeEntries();
            delete copy;
            copy = nullptr;
            break;
        }
        stamp->SetName(child->GetName());
        copy->AddChildQuiet(stamp);
        stampCopies[static_cast<const Stamp*>(child)] = stamp;
    }
    if (copy) {
        // The copied entries still point at the original's stamps. Each is turned to the matching
        // new stamp; an owner that is null or not in the map becomes null.
        for (SurfacePatchEntry* entry = copy->entries; entry; entry = entry->next) {
            auto found = stampCopies.find(entry->ownerStamp);
            entry->ownerStamp = found == stampCopies.end() ? nullptr : found->second;
        }
        LinkCopyUnder(*copy, parent, after);
    }
    // Runs after a failed copy too, since the detaching above must be undone either way. It comes
    // after the linking, when the copy is already a child of the model.
    if (model)
        model->AttachSurfacesToPatches(false);
    return copy;
}

Reflect* CopyReflectUnder(const Reflect& map, VeskObject& parent, VeskObject* after) {
    auto* copy = new Reflect;
    if (!copy)
        return nullptr;
    copy->SetName(map.GetName());
    // Whatever flags the constructor set go first, so the copy ends with exactly the original's.
    copy->ClearFlags(~0u);
    copy->SetFlags(map.GetFlags());
    copy->mapType = map.mapType;
    copy->projectionFlags = map.projectionFlags;
    copy->repeatS = map.repeatS;
    copy->repeatT = map.repeatT;
    // The pointer is shared, not the pixels doubled: a gamma or transparent colour set through one
    // map shows in the other.
    copy->image = map.image;
    copy->value = map.value;
    copy->sequence = map.sequence;
    LinkCopyUnder(*copy, parent, after);
    return copy;
}

Rotoscope* CopyRotoscopeUnder(const Rotoscope& rotoscope, VeskObject& parent, VeskObject* after) {
    auto* copy = new Rotoscope;
    if (!copy)
        return nullptr;
    copy->SetName(rotoscope.GetName());
    copy->ClearFlags(~0u);
    copy->SetFlags(rotoscope.GetFlags());
    // The image is shared here too, but displayBitmap is left out, as each map deletes its own.
    copy->image = rotoscope.image;
    copy->sequence = rotoscope.sequence;
    copy->cornerA = rotoscope.cornerA;
    copy->cornerB = rotoscope.cornerB;
    copy->viewKind = rotoscope.viewKind;
    copy->rotoscopeFlags = rotoscope.rotoscopeFlags;
    LinkCopyUnder(*copy, parent, after);
    return copy;
}
