// The model view's tool sets.
#include "modeler/ui/ModelerToolButtons.h"

namespace {

ToolButtonInfo CheckTool(int image, int command) {
    return {image, command, ButtonStyle::Check, true};
}

ToolButtonInfo PushTool(int image, int command) {
    return {image, command, ButtonStyle::Push, true};
}

constexpr int kAddMode = 32781;
constexpr int kAddLockMode = 33061;
constexpr int kInsert = 32804;
constexpr int kDelete = 32800;
constexpr int kBreak = 32803;
constexpr int kDetachPoint = 32951;
constexpr int kPeak = 32801;
constexpr int kSmooth = 32802;
constexpr int kGroupMode = 32785;
constexpr int kLassoMode = 32852;
constexpr int kHide = 32805;
constexpr int kExtrudeMode = 32806;
constexpr int kLathe = 32782;
constexpr int kFlipNormals = 32941;
constexpr int kAttachBone = 32795;
constexpr int kDetachBone = 32793;
constexpr int kFonts = 32853;

} // namespace

const std::vector<ToolButtonInfo>& ModelingToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        CheckTool(1, kAddMode),   CheckTool(33, kAddLockMode), PushTool(2, kInsert),
        PushTool(3, kDelete),     PushTool(4, kBreak),         PushTool(5, kDetachPoint),
        CheckTool(6, kPeak),      CheckTool(7, kSmooth),       CheckTool(8, kGroupMode),
        CheckTool(9, kLassoMode), CheckTool(10, kHide),        CheckTool(15, kExtrudeMode),
        PushTool(16, kLathe),     PushTool(17, kFlipNormals),  PushTool(11, kFonts)};
    return buttons;
}

const std::vector<ToolButtonInfo>& BonesToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        CheckTool(20, kAddMode),   PushTool(21, kDelete),    PushTool(22, kAttachBone),
        PushTool(23, kDetachBone), CheckTool(8, kGroupMode), CheckTool(9, kLassoMode)};
    return buttons;
}
