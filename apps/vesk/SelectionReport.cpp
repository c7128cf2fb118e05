// The selection of the open project.
#include "SelectionReport.h"

#include "ObjectTreeText.h"
#include "StateReport.h"

#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"

// Takes everything from the project's current object and current group, which are independent:
// with no current object the first line is "current = none", and points may still follow if a
// group is current.
std::string SelectionReport(const Project& project) {
    const VeskObject* current = project.GetCurrentObject();
    std::string text = current ? std::string("current = ") + KindName(current->GetTypeId()) +
                                     " " + ReportPath(*current) + "\n"
                               : std::string("current = none\n");
    // No current group, or one with an empty list, adds nothing, and a node without an item is
    // skipped. The coordinates are the stored `position`, not the PosedPosition() that
    // ViewCheckReport writes.
    if (const GroupObject* group = project.GetCurrentGroup())
        for (const ListNode* node = group->controlPoints; node; node = node->next)
            if (const ControlPoint* point = node->item)
                text += "point " + std::to_string(point->cpid) + " = " +
                        ReportValue(point->position.x) + " " + ReportValue(point->position.y) +
                        " " + ReportValue(point->position.z) + "\n";
    return text;
}
