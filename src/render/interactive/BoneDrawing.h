// Bones drawn over the interactive views as flat outline figures in window coordinates: a
// thin diamond from pivot to end and squares on the joints, with the roll handle of the
// selected bone.
#pragma once

#include <cstdint>

class Bone;
class DisplayList;

// Bits of the draw flags of DrawBone.
constexpr std::uint32_t kBoneDrawPlain = 0x01;
constexpr std::uint32_t kBoneDrawErase = 0x02;
constexpr std::uint32_t kBoneDrawSelected = 0x20;
constexpr std::uint32_t kBoneDrawAncestorSelected = 0x40;

// Adds the bone's figure, placed by the bone's view transform (matrix 5), to the list at the
// context's upper depth bound, so that it lies in front of shaded surfaces. Outside bones
// mode a hidden definition draws nothing. A point that is not a finite number, or lies at or
// behind the eye of a perspective view, has no window position: the lines and squares that
// need it are left out. Leaves the list in line mode.
void DrawBone(Bone& bone, DisplayList& list, std::uint32_t flags);
