// The strings that begin each constraint kind's name, before its targets.
#pragma once

constexpr int kStringAimAtPrefix = 61408;
constexpr int kStringAimRollAtPrefix = 61409;
constexpr int kStringTranslateToPrefix = 61410;
constexpr int kStringOrientLikePrefix = 61411;
constexpr int kStringTargetChainToPrefix = 61412;
constexpr int kStringAimLikeTwoPrefix = 61413;
constexpr int kStringAimRollLikeTwoPrefix = 61414;
// The angle limits have no targets: the string is the whole name.
constexpr int kStringVectorLimitsName = 59142;
constexpr int kStringEulerLimitsName = 59143;
constexpr int kStringSphericalLimitsName = 59394;
