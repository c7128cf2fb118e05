// Control ids of the surface page (dialog 238) that the record and the attribute node answer.
#pragma once

constexpr int kSurfacePage = 238;
constexpr int kSurfaceDiffuseWell = 1243;
constexpr int kSurfaceSpecularWell = 1024;
constexpr int kSurfaceSpecularSize = 1249;
constexpr int kSurfaceSpecularIntensity = 1028;
constexpr int kSurfaceReflectivity = 1245;
constexpr int kSurfaceAmbiance = 1244;
constexpr int kSurfaceRoughness = 1248;
constexpr int kSurfaceRoughnessScale = 1257;
constexpr int kSurfaceTransparency = 1246;
constexpr int kSurfaceRefraction = 1247;
constexpr int kSurfaceAdditive = 1019;
constexpr int kSurfaceMultiplicative = 1020;
