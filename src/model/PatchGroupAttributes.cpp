// The surface attributes that control-point groups give to the patches their points cover.
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"

#include <unordered_set>

void FigureCache::AssignGroupAttributes() {
    FindPatches();
    ForEachPatch(patches.head, patches.count,
                 [](Patch& patch) { patch.groupAttributes = nullptr; });
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != kTypeGroupObject)
            continue;
        GroupObject* group = static_cast<GroupObject*>(child);
        if (!group->surfaceAttributes)
            continue;
        // The keys the group's points stand for, so that each patch is checked in constant
        // time however large the group.
        std::unordered_set<std::uint32_t> keys;
        for (ListNode* node = group->controlPoints; node; node = node->next) {
            ControlPoint* owner = node->item->positionOwner;
            keys.insert(owner ? owner->cpid : node->item->cpid);
        }
        ForEachPatch(patches.head, patches.count, [&](Patch& patch) {
            for (std::uint32_t key : patch.keys) {
                if (!keys.count(key))
                    return;
            }
            patch.groupAttributes = group->surfaceAttributes;
        });
    }
}
