// The string ids of rendering to files, the render panel and the model's export. Each is named
// once, here; StringIds.h says where the others are.
#pragma once

// The render panel's pages and questions.
constexpr int kStringOutput = 255;
constexpr int kStringRenderOptions = 262;
constexpr int kStringStatus = 256;
constexpr int kStringSave = 170;
constexpr int kStringSaveImagesAs = 266;
constexpr int kStringRenderOutputFilter = 264;
constexpr int kStringDefaultImageName = 267;
constexpr int kStringFrameLine = 270;
constexpr int kStringAbortRendering = 369;

// The model's export.
constexpr int kStringExportModelAs = 172;
constexpr int kStringDXFFilter = 178;
