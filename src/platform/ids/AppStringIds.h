// The string ids of the project, its documents and the application's settings. Each is named
// once, here; StringIds.h says where the others are.
#pragma once

// The document templates' strings: names, filters and extensions separated by line feeds.
constexpr int kStringProjectDocument = 111;
constexpr int kStringModelDocument = 107;
constexpr int kStringChorDocument = 131;
constexpr int kStringActionDocument = 145;
constexpr int kStringMaterialDocument = 229;
constexpr int kStringPoseDocument = 400;
constexpr int kStringChannelDocument = 401;
constexpr int kStringFailedToCreateDocument = 61700;

// The project and its files.
constexpr int kStringProjectProperties = 144;
constexpr int kStringNewProjectName = 234;
constexpr int kStringChoreography = 243;
constexpr int kStringOpen = 183;
constexpr int kStringAllTypesFilter = 184;
constexpr int kStringOpenProject = 235;
constexpr int kStringProjectOpenFilter = 181;
constexpr int kStringSaveProjectAs = 179;
constexpr int kStringProjectSaveFilter = 180;
constexpr int kStringAbandonChanges = 246;
constexpr int kStringImportChoreography = 253;
constexpr int kStringChorImportFilter = 254;

// The items of a colour scheme, in their order; the Objects folder shares its name.
constexpr int kStringSchemeBackground = 21000;
constexpr int kStringSchemeGrid = 21001;
constexpr int kStringSchemeControlPoints = 21002;
constexpr int kStringSchemeSelectedControlPoints = 21003;
constexpr int kStringObjects = 21004;
constexpr int kStringSchemeManipulators = 21005;
constexpr int kStringSchemeXAxis = 21006;
constexpr int kStringSchemeYAxis = 21007;
constexpr int kStringSchemeZAxis = 21008;
