// The positions kept for the running group drag.
#include "modeler/GroupSavedPositions.h"

#include "animation/GroupMuscleKeys.h"
#include "animation/MuscleChannel.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"

#include <new>
#include <vector>

namespace {

// One buffer serves both the position save and the muscle offset save, so either save replaces the
// other's values and a restore must match the latest one.
std::vector<Vec3>& SavedCPPositions() {
    static std::vector<Vec3> saved;
    return saved;
}

} // namespace

int SaveGroupCPPositions(const GroupObject& group) {
    std::vector<Vec3>& saved = SavedCPPositions();
    saved.clear();
    try {
        for (const ListNode* node = group.controlPoints; node; node = node->next)
            saved.push_back(node->item->position);
    } catch (const std::bad_alloc&) {
        // The swap releases the partial copy and its storage, where clear() may keep the capacity;
        // a later restore then sees size 0 and writes nothing.
        std::vector<Vec3>().swap(saved);
        return 0;
    }
    return 1;
}

void RestoreGroupCPPositions(GroupObject& group) {
    const std::vector<Vec3>& saved = SavedCPPositions();
    std::size_t index = 0;
    // Values pair with points by list order alone, so the list must not be reordered between save
    // and restore.
    for (ListNode* node = group.controlPoints; node && index < saved.size(); node = node->next)
        node->item->position = saved[index++];
}

void FreeSavedCPPositions() {
    std::vector<Vec3>().swap(SavedCPPositions());
}

int SaveMuscleOffsets(GroupObject& group) {
    std::vector<Vec3>& saved = SavedCPPositions();
    saved.clear();
    try {
        for (ListNode* node = group.controlPoints; node; node = node->next) {
            ControlPoint* head = node->item->StackHead();
            // A modified x of 5 over a stored 3 keeps 2.
            saved.push_back(*head->GetWorldPosition() - head->position);
        }
    } catch (const std::bad_alloc&) {
        std::vector<Vec3>().swap(saved);
        return 0;
    }
    return 1;
}

void RestoreMuscleKeys(GroupObject& group, Action* action, int frame) {
    VeskObject* owner = GroupMuscleKeyOwner(action);
    const std::vector<Vec3>& saved = SavedCPPositions();
    std::size_t index = 0;
    // A null owner ends the loop before any key is set.
    for (ListNode* node = group.controlPoints; owner && node && index < saved.size();
         node = node->next) {
        // A one-node list lets each head be keyed with its own offset.
        ListNode only;
        only.item = node->item->StackHead();
        SetMuscleKeysForList(owner, &only, saved[index++], float(frame), action, false);
    }
}
