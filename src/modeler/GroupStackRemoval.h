// Taking points out of the current group by whole stacks, as a Shift band and a Ctrl lasso do.
#pragma once

#include <vector>

class ControlPoint;
class GroupObject;

// Every selected member of each point's stack leaves the group, in one pass over its list.
void RemoveStacksFromGroup(GroupObject& group, const std::vector<ControlPoint*>& inside);
