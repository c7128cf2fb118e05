// The string ids of materials and their nodes. Each is named once, here; StringIds.h says where
// the others are.
#pragma once

// The Materials folder, materials and their files.
constexpr int kStringMaterials = 357;
constexpr int kStringMaterial = 238;
constexpr int kStringMaterialProperties = 215;
constexpr int kStringMaterialShortcutProperties = 216;
constexpr int kStringOpenMaterial = 212;
constexpr int kStringMaterialOpenFilter = 213;
// The save pair is not consecutive as the open pair 212 and 213 is: its filter is 214, so neither
// id can be computed from the other.
constexpr int kStringSaveMaterial = 226;
constexpr int kStringMaterialSaveFilter = 214;

// The node kinds' names and property captions.
constexpr int kStringAttribute = 360;
constexpr int kStringGradient = 361;
constexpr int kStringSpherical = 362;
constexpr int kStringChecker = 363;
constexpr int kStringNoise = 364;
constexpr int kStringTurbulence = 365;
constexpr int kStringWave = 366;
constexpr int kStringBlobby = 367;
constexpr int kStringTails = 368;
// The captions keep the order of the kinds' names above, each 143 lower: Attribute is 360 and 217,
// Tails 368 and 225. The run has no room to grow, as 216 and 226 are taken by other material
// strings.
constexpr int kStringAttributeProperties = 217;
constexpr int kStringGradientProperties = 218;
constexpr int kStringSphericalProperties = 219;
constexpr int kStringCheckerProperties = 220;
constexpr int kStringNoiseProperties = 221;
constexpr int kStringTurbulenceProperties = 222;
constexpr int kStringWaveProperties = 223;
constexpr int kStringBlobbyProperties = 224;
constexpr int kStringTailsProperties = 225;

// The nodes' parameters (the placing ones are in StringIds.h).
constexpr int kStringDiffuseRed = 500;
constexpr int kStringDiffuseGreen = 501;
constexpr int kStringDiffuseBlue = 502;
constexpr int kStringAmbiance = 503;
constexpr int kStringRoughness = 504;
constexpr int kStringIndexOfRefraction = 505;
// Red, green and blue are consecutive here, as in the diffuse colour at 500 to 502.
constexpr int kStringSpecularRed = 506;
constexpr int kStringSpecularGreen = 507;
constexpr int kStringSpecularBlue = 508;
constexpr int kStringSpecularSize = 509;
constexpr int kStringSpecularIntensity = 510;
constexpr int kStringRoughnessScale = 511;
// This id and the next lie outside the run 500 to 511, so stepping through that range misses both.
constexpr int kStringTransparency = 331;
constexpr int kStringReflectivity = 341;
constexpr int kStringBlur = 530;
constexpr int kStringAmplitude = 531;
constexpr int kStringRingOneSize = 532;
constexpr int kStringRingTwoSize = 533;
// X, Y and Z of the start, then of the end: an end id is its start id plus 3, as 534 and 537 for
// X.
constexpr int kStringStartX = 534;
constexpr int kStringStartY = 535;
constexpr int kStringStartZ = 536;
constexpr int kStringEndX = 537;
constexpr int kStringEndY = 538;
constexpr int kStringEndZ = 539;
constexpr int kStringEdgeThreshold = 540;
// From here to 561 the ids run without a gap. An id the string table lacks still yields text from
// LoadStringText, such as "Error Loading String: 550".
constexpr int kStringLifeExpectancy = 550;
constexpr int kStringRateOfEmission = 551;
constexpr int kStringInitialVelocity = 552;
constexpr int kStringXForce = 553;
constexpr int kStringYForce = 554;
constexpr int kStringZForce = 555;
constexpr int kStringFriction = 556;
constexpr int kStringViscosity = 557;
constexpr int kStringSizeAtBirth = 558;
constexpr int kStringSizeTolerance = 559;
constexpr int kStringSizeAtDeath = 560;
constexpr int kStringBlobbiness = 561;
