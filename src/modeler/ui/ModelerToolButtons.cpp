// The model view's tool sets.
#include "modeler/ui/ModelerToolButtons.h"

#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"

namespace {

ToolButtonInfo CheckTool(int image, int command) {
    return {image, command, ButtonStyle::Check, true};
}

ToolButtonInfo PushTool(int image, int command) {
    return {image, command, ButtonStyle::Push, true};
}

} // namespace

const std::vector<ToolButtonInfo>& ModelingToolButtons() {
    // The order of this list is separate from the image numbers: image 33 stands second and image
    // 11 last. Moving a button means moving its entry, with its image number left as it is.
    static const std::vector<ToolButtonInfo> buttons = {
        CheckTool(1, kCommandAddMode),   CheckTool(33, kCommandAddLockMode),
        PushTool(2, kCommandInsert),     PushTool(3, kCommandDelete),
        PushTool(4, kCommandBreak),      PushTool(5, kCommandDetachPoint),
        CheckTool(6, kCommandPeak),      CheckTool(7, kCommandSmooth),
        CheckTool(8, kCommandGroupMode), CheckTool(9, kCommandLassoMode),
        CheckTool(10, kCommandHide),     CheckTool(15, kCommandExtrudeMode),
        PushTool(16, kCommandLathe),     PushTool(17, kCommandFlipNormals),
        PushTool(11, kCommandFonts)};
    return buttons;
}

const std::vector<ToolButtonInfo>& BonesToolButtons() {
    // Add and Delete send the same commands as in the modeling set but with images 20 and 21
    // instead of 1 and 3, so the command id alone does not tell which set was used. Group and
    // Lasso share both command and image.
    static const std::vector<ToolButtonInfo> buttons = {
        CheckTool(20, kCommandAddMode),   PushTool(21, kCommandDelete),
        PushTool(22, kCommandAttachBone), PushTool(23, kCommandDetachBone),
        CheckTool(8, kCommandGroupMode),  CheckTool(9, kCommandLassoMode)};
    return buttons;
}
