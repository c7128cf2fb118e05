// The line of the report that counts a model's image maps.
#pragma once

#include <string>

class FigureCache;

// "Model <title> image maps: <n> decals, <n> stamps, <n> patch entries, <n> environment maps,
// <n> rotoscopes", or nothing for a model without any.
std::string ImageMapLine(const FigureCache& model);
