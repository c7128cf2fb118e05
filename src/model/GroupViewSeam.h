// What a control-point group's pages and bias setting ask of the active view: its group
// manipulator, which moves the points (or keys them in muscle mode), moves the handles and
// redraws, and a muscle-mode bias change keyed into the view's action. The modeler installs the
// answers; without them the group moves and sets the bias of its points itself.
#pragma once

#include "foundation/Matrix.h"

class GroupObject;

struct GroupViewSeam {
    // Each runs the transform through the active view's manipulator of `group` and answers true;
    // false, and nothing done, when the active view has none.
    bool (*moveGroup)(GroupObject& group, const Vec3& offset) = nullptr;
    bool (*scaleGroup)(GroupObject& group, const Vec3& factors) = nullptr;
    bool (*rotateGroup)(GroupObject& group, const Matrix34& rotation) = nullptr;
    // In muscle mode the active view keys a bias component (0 alpha, 1 gamma, 2 magnitude) of
    // the group's points into its target action and answers true; false, and nothing done,
    // when the active view is in another mode.
    bool (*setMuscleBias)(GroupObject& group, int component, float value) = nullptr;
};

// Answers the seam it replaces.
GroupViewSeam InstallGroupViewSeam(const GroupViewSeam& seam);
const GroupViewSeam& GetGroupViewSeam();
