// The string ids of models, their bones, groups and paths, and of the objects of the Objects
// folder. Each is named once, here; StringIds.h says where the others are.
#pragma once

// Property captions and tabs.
constexpr int kStringModelProperties = 140;
constexpr int kStringBoneProperties = 123;
constexpr int kStringPathProperties = 228;
constexpr int kStringGroupProperties = 129;
constexpr int kStringGroup = 258;
constexpr int kStringSelectedCP = 259;
constexpr int kStringNone = 294;

// The names of new objects.
constexpr int kStringModel = 237;
constexpr int kStringCamera = 236;
constexpr int kStringLight = 240;
constexpr int kStringNull = 241;
constexpr int kStringPath = 252;
constexpr int kStringGroupNameUsed = 295;

// Files.
constexpr int kStringOpenModel = 155;
constexpr int kStringModelOpenFilter = 149;
constexpr int kStringSaveModelAs = 165;
constexpr int kStringModelSaveFilter = 160;
constexpr int kStringImportModel = 272;
constexpr int kStringModelImportFilter = 273;
constexpr int kStringImportSegment = 175;
constexpr int kStringSegmentFilter = 182;

// Status texts of long operations.
constexpr int kStringFindingPatches = 351;
constexpr int kStringAligningNormals = 353;
