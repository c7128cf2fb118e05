// Which placed models have bones that moved, so that their next draw evaluates them again.
#include "choreography/Chor.h"
#include "model/Figure.h"

// Flags for update each Figure in a bone's scene that is moving itself or has a moving bone in its
// tree. The scene is the parent of the bone's owner; without one nothing is flagged.
bool Figure::HasDirtyBones() const {
    if (state & kBoneStateMoving)
        return true;
    bool dirty = false;
    ForEachBoneInTree(FirstChildBone(),
                      [&](Bone* bone) { dirty = dirty || (bone->state & kBoneStateMoving); });
    return dirty;
}

void MarkFiguresWithDirtyBones(const Bone& bone) {
    VeskObject* scene = bone.owner ? bone.owner->GetParent() : nullptr;
    if (!scene)
        return;
    for (ScriptObject* placed = ScriptObject::FirstChildObject(scene); placed;
         placed = ScriptObject::NextSiblingObject(placed)) {
        // Placed objects of other kinds give null and are skipped.
        auto* figure = dynamic_cast<Figure*>(placed);
        if (figure && figure->HasDirtyBones())
            figure->figureState |= kFigureNeedsUpdate;
    }
}
