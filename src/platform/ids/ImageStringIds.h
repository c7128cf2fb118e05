// The string ids of image maps and movies. Each is named once, here; StringIds.h says where the
// others are.
#pragma once

// Property captions and tabs.
constexpr int kStringDecalProperties = 130;
constexpr int kStringEnvironmentMapProperties = 132;
constexpr int kStringRotoscopeProperties = 134;
constexpr int kStringStampProperties = 260;
constexpr int kStringSequence = 125;
constexpr int kStringStamp = 261;

// Image files.
constexpr int kStringOpenImage = 157;
constexpr int kStringImageOpenFilter = 150;
constexpr int kStringLoadingImage = 296;
constexpr int kStringFileNotFound = 257;
// An image map whose new image cannot be read keeps the one it had.
constexpr int kStringImageKeptOnFailedLoad = 59990;

// Movies.
constexpr int kStringAviOpenFailed = 299;
constexpr int kStringAviStreamFailed = 300;
constexpr int kStringAviCompressorFailed = 301;
constexpr int kStringAviFormatFailed = 302;
constexpr int kStringAviCannotPlay = 304;
