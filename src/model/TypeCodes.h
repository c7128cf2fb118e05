// The type codes of the objects that the model code creates or tells apart.
#pragma once

constexpr int kTypeFigure = 1;
constexpr int kTypeSegment = 2;
constexpr int kTypeGroupObject = 6;
constexpr int kTypeSurface = 7;
constexpr int kTypeReflect = 8;
constexpr int kTypeRotoscope = 9;
constexpr int kTypeFigureCache = 14;
constexpr int kTypeSegmentCache = 15;
constexpr int kTypeBoneCache = 17;
constexpr int kTypeCameraCache = 25;
constexpr int kTypeLightCache = 26;
constexpr int kTypeNullObjectCache = 34;
constexpr int kTypePath = 58;
constexpr int kTypePoseContainer = 65;
constexpr int kTypeStamp = 72;
constexpr int kTypePathFigure = 73;
constexpr int kTypeBone = 75;
