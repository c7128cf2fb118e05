// Control-point lists across a model: removal from all of them, the spline complement and
// moving listed points.
#include "model/ModelLists.h"

#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"

// Only the owning segment's controlPoints list is searched for the point. In each other segment
// the border list is searched instead, so point->segment must still name the owner when this runs.
void RemoveCPFromModelLists(FigureCache& model, ControlPoint* point) {
    // Every border list is searched, whatever the point's border bits say: rebuilding or
    // destroying one segment clears the bits of points that another segment still lists.
    ForEachBoneCache(model.GetFirstChildCache(), [&](BoneCache* cache) {
        SegmentCache* segment = cache->AsSegmentCache();
        if (!segment)
            return;
        if (segment == point->segment)
            RemoveCPFromList(segment->controlPoints, point);
        else
            RemoveCPFromListEverywhere(segment->borderPoints, point);
    });
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (GroupObject* group = dynamic_cast<GroupObject*>(child))
            RemoveCPFromList(group->controlPoints, point);
    }
}

void ComplementSplineSelection(ListNode* splines, ControlPoint* point, ListNode*& list) {
    // Membership is tested by flag below, so each listed point must carry the mark before the
    // spline is walked.
    for (ListNode* node = list; node; node = node->next)
        node->item->flags |= CP_IN_LIST;
    ListNode* spline = FindSplineOfControlPoint(splines, point);
    if (!spline)
        return;
    ForEachSplinePoint(spline->item, [&](ControlPoint* member) {
        if (member->flags & CP_HIDDEN)
            return;
        bool spotListed = false;
        // The whole stack counts as one spot, whichever spline its members belong to. With A, B
        // and C stacked and only B listed, toggling the spline through A drops B and does not add
        // A.
        for (ControlPoint* stacked = member->StackHead(); stacked; stacked = stacked->stackNext) {
            if (stacked->flags & CP_IN_LIST) {
                spotListed = true;
                RemoveCPFromList(list, stacked);
            }
        }
        if (!spotListed)
            AddCPToList(list, member, true);
    });
}

void TranslateCPList(ListNode* list, const Vec3& offset) {
    if (!list || !list->item->segment)
        return;
    const Bone* bound = list->item->segment->boundInstance;
    if (!bound)
        return;
    // The offset is turned once, so points of other segments in the list move by the same vector.
    Vec3 moved = offset;
    bound->matrix4.RotateVector(moved);
    for (ListNode* node = list; node; node = node->next) {
        ControlPoint* point = node->item;
        // Only the topmost listed member moves its stack. With B and C listed in the stack A, B,
        // C, B moves all three and C is passed over. This relies on listed points carrying
        // CP_IN_LIST.
        bool movedWithAbove = false;
        for (ControlPoint* above = point->stackPrev; above && !movedWithAbove;
             above = above->stackPrev)
            movedWithAbove = (above->flags & CP_IN_LIST) != 0;
        if (movedWithAbove)
            continue;
        // The target is computed before the loop because the loop overwrites the point's own
        // position too.
        const Vec3 position = point->position + moved;
        for (ControlPoint* member = point->StackHead(); member; member = member->stackNext)
            member->position = position;
    }
}
