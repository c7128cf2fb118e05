// Section header and label ids of the tagged stream that several readers and writers of one
// kind of file share. Ids that one file alone reads or writes stay in that file.
#pragma once

#include <cstdint>

// Each value must equal the id that Keywords.cpp gives the same name in its header table. The
// compiler does not compare the two, so a change on one side alone would make readers miss the
// section.
inline constexpr std::int32_t kHeaderAction = 150;
inline constexpr std::int32_t kHeaderActionShortcut = 152;
inline constexpr std::int32_t kHeaderMesh = 202;
// A closing header has an id of its own, here the opening one plus 1. That is no general rule:
// AIMATCONSTRAINT is 1600 and its end is 1607.
inline constexpr std::int32_t kHeaderEndMesh = 203;
inline constexpr std::int32_t kHeaderFigure = 204;
inline constexpr std::int32_t kHeaderPatches = 206;
inline constexpr std::int32_t kHeaderEndPatches = 207;
inline constexpr std::int32_t kHeaderSegment = 400;
inline constexpr std::int32_t kHeaderSkeletalChannel = 452;
inline constexpr std::int32_t kHeaderChannelItem = 454;
// The camera and light forms of a channel are separate headers, not the general one with a flag;
// code that handles 452 must test for 458 and 460 as well.
inline constexpr std::int32_t kHeaderCameraSkeletalChannel = 458;
// 460 is also the label "DefaultValue", so an id means something only together with its kind.
inline constexpr std::int32_t kHeaderLightSkeletalChannel = 460;
inline constexpr std::int32_t kHeaderDecal = 500;
inline constexpr std::int32_t kHeaderStamp = 506;
inline constexpr std::int32_t kHeaderProjectionMap = 600;
inline constexpr std::int32_t kHeaderRotoscope = 700;
// The same three-way split as for the skeletal channels: general, camera, light.
inline constexpr std::int32_t kHeaderChorChannel = 906;
inline constexpr std::int32_t kHeaderCameraChorChannel = 908;
inline constexpr std::int32_t kHeaderLightChorChannel = 910;
inline constexpr std::int32_t kHeaderGroup = 1100;
inline constexpr std::int32_t kHeaderCamera = 1200;
inline constexpr std::int32_t kHeaderCameraShortcut = 1204;
inline constexpr std::int32_t kHeaderLight = 1300;
inline constexpr std::int32_t kHeaderLightShortcut = 1304;
inline constexpr std::int32_t kHeaderDopeSheet = 1560;
inline constexpr std::int32_t kHeaderDopeFrame = 1564;
inline constexpr std::int32_t kHeaderPoseContainer = 1580;
inline constexpr std::int32_t kHeaderPose = 1582;
inline constexpr std::int32_t kHeaderNullObject = 1650;
inline constexpr std::int32_t kHeaderNullObjectShortcut = 1654;
inline constexpr std::int32_t kHeaderPath = 1671;
// From here on the values are label ids and belong to the label table.
inline constexpr std::int32_t kLabelEmbedded = 8;
inline constexpr std::int32_t kLabelType = 10;
inline constexpr std::int32_t kLabelValue = 11;
inline constexpr std::int32_t kLabelImageSequence = 12;
inline constexpr std::int32_t kLabelShortcutTo = 17;
inline constexpr std::int32_t kLabelDrawMode = 111;
// The label DrawMode and the labels Wireframe and Shaded are three separate ids of the label
// table.
inline constexpr std::int32_t kLabelWireframe = 112;
inline constexpr std::int32_t kLabelShaded = 113;
inline constexpr std::int32_t kLabelOverlapping = 155;
inline constexpr std::int32_t kLabelActionSequence = 160;
inline constexpr std::int32_t kLabelPosition = 702;
