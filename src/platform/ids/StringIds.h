// The strings whose numbers fall in the command range, which the prompts share: each is named
// once, here, beside the command ids, so that the string table can key them by name.
#pragma once

// The strings that begin each constraint kind's name, before its targets.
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
// A path constraint's ease channel.
constexpr int kStringEase = 59145;

// The status text of a command mode is this string + the mode, for the modes that have one.
constexpr int kStringCommandModeBase = 34000;

// The framework's id of the application title.
constexpr int kStringFrameworkAppTitle = 57344;
// The main frame's status text while no command is under the mouse.
constexpr int kStringHelpPrompt = 57345;
// An image map whose new image cannot be read keeps the one it had.
constexpr int kStringImageKeptOnFailedLoad = 59990;
