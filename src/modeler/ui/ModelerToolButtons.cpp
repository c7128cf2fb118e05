// The model view's tool sets.
#include "modeler/ui/ModelerToolButtons.h"

#include "shell/core/CommandIds.h"

namespace {

ToolButtonInfo CheckTool(int image, int command) {
    return {image, command, ButtonStyle::Check, true};
}

ToolButtonInfo PushTool(int image, int command) {
    return {image, command, ButtonStyle::Push, true};
}

constexpr int kAddLockMode = 33061;
constexpr int kBreak = 32803;
constexpr int kDetachPoint = 32951;
constexpr int kHide = 32805;
constexpr int kExtrudeMode = 32806;
constexpr int kLathe = 32782;
constexpr int kFlipNormals = 32941;
constexpr int kAttachBone = 32795;
constexpr int kDetachBone = 32793;
constexpr int kFonts = 32853;

} // namespace

const std::vector<ToolButtonInfo>& ModelingToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {CheckTool(1, kCommandAddMode),
                                                        CheckTool(33, kAddLockMode),
                                                        PushTool(2, kCommandInsert),
                                                        PushTool(3, kCommandDelete),
                                                        PushTool(4, kBreak),
                                                        PushTool(5, kDetachPoint),
                                                        CheckTool(6, kCommandPeak),
                                                        CheckTool(7, kCommandSmooth),
                                                        CheckTool(8, kCommandGroupMode),
                                                        CheckTool(9, kCommandLassoMode),
                                                        CheckTool(10, kHide),
                                                        CheckTool(15, kExtrudeMode),
                                                        PushTool(16, kLathe),
                                                        PushTool(17, kFlipNormals),
                                                        PushTool(11, kFonts)};
    return buttons;
}

const std::vector<ToolButtonInfo>& BonesToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        CheckTool(20, kCommandAddMode),  PushTool(21, kCommandDelete),
        PushTool(22, kAttachBone),       PushTool(23, kDetachBone),
        CheckTool(8, kCommandGroupMode), CheckTool(9, kCommandLassoMode)};
    return buttons;
}
