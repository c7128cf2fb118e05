// The box of a node of the bounding hierarchy.
#include "render/RenderObject.h"

// The box becomes the union of the child nodes' boxes as they stand now, so the children must be
// brought up to date first. A node without children keeps its box.
void BinNode::Update() {
    if (!firstNode)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = firstNode->minimum[axis];
        maximum[axis] = firstNode->maximum[axis];
    }
    for (BinNode* node = firstNode->nextNode; node; node = node->nextNode) {
        for (int axis = 0; axis < 3; ++axis) {
            if (node->minimum[axis] < minimum[axis])
                minimum[axis] = node->minimum[axis];
            if (node->maximum[axis] > maximum[axis])
                maximum[axis] = node->maximum[axis];
        }
    }
}
