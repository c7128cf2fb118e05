// The string ids of motion capture. Each is named once, here; StringIds.h says where the others
// are.
#pragma once

constexpr int kStringCapturingSequence = 352;
constexpr int kStringOpenPolhemusData = 153;
constexpr int kStringPolhemusFilter = 148;
