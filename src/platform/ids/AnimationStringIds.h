// The string ids of actions, their channels, poses, dope sheets and constraints. Each is named
// once, here; StringIds.h says where the others are.
#pragma once

// Property captions and questions.
constexpr int kStringActionProperties = 126;
constexpr int kStringActionChannelProperties = 185;
constexpr int kStringChannelProperties = 136;
constexpr int kStringChannelItemProperties = 137;
constexpr int kStringConstraintProperties = 139;
constexpr int kStringItemHasData = 231;
constexpr int kStringClearActionQuestion = 307;

// Names in the project tree.
constexpr int kStringActions = 356;
constexpr int kStringAction = 242;
constexpr int kStringPose = 244;
constexpr int kStringPoses = 245;
constexpr int kStringMuscleChannels = 606;

// The bias items of a muscle channel after its three translations, in their order.
constexpr int kStringInAlpha = 600;
constexpr int kStringInGamma = 601;
constexpr int kStringInMagnitude = 602;
constexpr int kStringOutAlpha = 603;
constexpr int kStringOutGamma = 604;
constexpr int kStringOutMagnitude = 605;

// Files.
constexpr int kStringOpenAction = 152;
constexpr int kStringActionOpenFilter = 147;
constexpr int kStringSaveActionAs = 162;
constexpr int kStringActionSaveFilter = 158;
constexpr int kStringExportActionAs = 174;
constexpr int kStringMotionFileFilter = 176;
constexpr int kStringOpenDopeSheet = 248;
constexpr int kStringDopeSheetFilter = 247;
constexpr int kStringChooseModel = 156;

// Constraints: the strings that begin each kind's name, before its targets.
constexpr int kStringAimAtPrefix = 61408;
constexpr int kStringAimRollAtPrefix = 61409;
constexpr int kStringTranslateToPrefix = 61410;
constexpr int kStringOrientLikePrefix = 61411;
constexpr int kStringTargetChainToPrefix = 61412;
constexpr int kStringAimLikeTwoPrefix = 61413;
constexpr int kStringAimRollLikeTwoPrefix = 61414;
constexpr int kStringPathPrefix = 59144;
// Joins a constraint's two targets in its name.
constexpr int kStringAnd = 57671;
// The angle limits have no targets: the string is the whole name.
constexpr int kStringVectorLimitsName = 59142;
constexpr int kStringEulerLimitsName = 59143;
constexpr int kStringSphericalLimitsName = 59394;
constexpr int kStringAngularLimitSpherical = 61415;
constexpr int kStringAngularLimitEuler = 61416;
constexpr int kStringAngularLimitVector = 61417;
// A constraint's enforcement channel, and a path constraint's ease channel.
constexpr int kStringPercentage = 190;
constexpr int kStringEase = 59145;
constexpr int kStringCircularConstraint = 281;
// A constraint whose target's names find nothing, and the constraints that a deleted object
// leaves without their target.
constexpr int kStringConstraintTargetMissing = 59995;
constexpr int kStringConstraintsLoseTarget = 59996;
constexpr int kStringNegativeLatitude = 283;
// The prompt of the constraint pages' pick button and of the modes it starts.
constexpr int kStringPickTarget = 1408;
