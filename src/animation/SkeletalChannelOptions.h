// How every skeletal channel's pages show the bone: the angle form of the Rotate page and
// whether translation and angles are shown in the world. One word for the whole program, kept
// in the profile with the action windows' preferences.
#pragma once

#include <cstdint>

struct SkeletalChannelOptions {
    static constexpr std::uint32_t Spherical = 0x01;
    static constexpr std::uint32_t Euler = 0x02;
    static constexpr std::uint32_t Vector = 0x04;
    static constexpr std::uint32_t AngleTypeMask = Spherical | Euler | Vector;
    static constexpr std::uint32_t GlobalAngles = 0x08;
    static constexpr std::uint32_t GlobalTranslation = 0x10;
};

// The word itself; Vector at start.
std::uint32_t& SkeletalChannelPanelFlags();
// Exactly one angle type is set afterwards.
void SetSkeletalAngleType(std::uint32_t type);
// The Rotate page on the property panel in the angle form the word chooses: its radio button
// checked and only that form's labels shown (the page lays the forms' labels on the same
// places), the roll edit with the vector form alone.
void ShowRotatePageAngleForm();
