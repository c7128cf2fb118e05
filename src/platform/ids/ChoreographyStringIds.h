// The string ids of choreographies, cameras, lights and null objects. Each is named once, here;
// StringIds.h says where the others are.
#pragma once

// Property captions.
constexpr int kStringChorProperties = 128;
constexpr int kStringCameraProperties = 141;
constexpr int kStringCameraShortcutProperties = 194;
constexpr int kStringLightProperties = 142;
constexpr int kStringLightShortcutProperties = 193;
constexpr int kStringNullObjectProperties = 195;
constexpr int kStringNullShortcutProperties = 196;
constexpr int kStringChorAction = 280;

// Files.
constexpr int kStringSaveChorAs = 163;
constexpr int kStringChorSaveFilter = 159;
constexpr int kStringExportCameraAs = 173;
constexpr int kStringCameraExportFilter = 177;

// The channel items of a camera after the ten skeletal ones.
constexpr int kStringRedBackground = 98;
constexpr int kStringGreenBackground = 99;
constexpr int kStringBlueBackground = 100;
constexpr int kStringFocalLength = 97;
constexpr int kStringFocusDistance = 285;
constexpr int kStringAperture = 305;
constexpr int kStringFogDistance = 101;
constexpr int kStringGlobalAmbiance = 284;

// The channel items of a light after the ten skeletal ones.
constexpr int kStringRed = 286;
constexpr int kStringGreen = 287;
constexpr int kStringBlue = 288;
constexpr int kStringIntensity = 289;
constexpr int kStringWidth = 290;
constexpr int kStringFallOff = 291;
constexpr int kStringConeAngle = 292;
constexpr int kStringSoftness = 293;
