// The action view's tool sets.
#include "editors/ui/ActionToolButtons.h"

#include "editors/ui/ActionCommandIds.h"

const std::vector<ToolButtonInfo>& MuscleToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {{8, 32785, ButtonStyle::Check, true},
                                                        {9, 32852, ButtonStyle::Check, true},
                                                        {10, 32805, ButtonStyle::Check, true}};
    return buttons;
}

const std::vector<ToolButtonInfo>& SkeletalToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        {27, kCommandLockBone, ButtonStyle::Push, true}};
    return buttons;
}
