// The three image settings that image maps store in their sections of a tagged stream: the
// background colour, the gamma and whether the pixels stay cached after a render.
#pragma once

#include <cstdint>

class ImageBuffer;
class VeskStream;

// "BackgroundColor", "Gamma" and "Cache" lines, in that order.
void WriteImageSettings(const ImageBuffer& image, VeskStream& stream);
// Reads the value of one of the three labels into the image: 0 when the label was one of them,
// 1 when it is not.
int ParseImageSettings(ImageBuffer& image, VeskStream& stream, std::int32_t labelId);
