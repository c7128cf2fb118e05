// The action view's tool sets.
#include "editors/ui/ActionToolButtons.h"

#include "platform/ids/ActionCommandIds.h"
#include "platform/ids/CommandIds.h"

// Keeps each tool set as a table built on the first call and returned by reference, so callers
// share one list. The Muscle tools are check buttons; Lock Bone is a push button.
const std::vector<ToolButtonInfo>& MuscleToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        {8, kCommandGroupMode, ButtonStyle::Check, true},
        {9, kCommandLassoMode, ButtonStyle::Check, true},
        {10, kCommandHide, ButtonStyle::Check, true}};
    return buttons;
}

const std::vector<ToolButtonInfo>& SkeletalToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        {27, kCommandLockBone, ButtonStyle::Push, true}};
    return buttons;
}
