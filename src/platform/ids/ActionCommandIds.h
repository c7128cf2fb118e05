// The command ids that only the action window's document, views and tool bars answer. Each
// number is named once, here; those it shares with the objects' menus are in ObjectCommandIds.h,
// those of other windows too in CommandIds.h.
#pragma once

// The skeletal tool bar's Lock Bone.
constexpr int kCommandLockBone = 32860;
// The action window's Create Pose.
constexpr int kCommandCreatePose = 33049;
