// Bringing image files into image records: the shared list entry of a file name, the numbered
// file of a frame, Locate File for missing files and recognition of the format by content.
#pragma once

#include "foundation/String.h"
#include "images/ImageLoadCodes.h"

class ImageBuffer;

// The listed image of `fileName` holding the pixels of `frame` (0: no frame number), read now
// when it has no pixels or holds another numbered frame; a new record is listed for a new
// name. Null on failure, with an ImageLoadResult in `result` (when given): 1 for an empty name
// or frame -1. A record that could not be read for the first time is not kept; a listed one
// stays listed without pixels. An image whose file the user gave up locating comes back marked
// Missing, without asking again.
ImageBuffer* LoadImageFile(const String& fileName, int frame, unsigned loadFlags,
                           int* result = nullptr);

// Reads the file of `image` (the numbered file of `frame` when the name ends in digits) and
// answers an ImageLoadResult. A missing file is looked for through Locate File; giving up marks
// the image Missing, 100 x 100 without pixels, and answers 4. A numbered file that is missing
// while the image holds pixels leaves them (and their frame) in place and answers 0.
int ReadImageFile(ImageBuffer& image, int frame, unsigned loadFlags);

// The listed image of `fileName` (listed now when it is not) marked Missing for `reason`, an
// ImageLoadResult: what names it keeps it and shows nothing. Null when memory ran out.
ImageBuffer* KeepMissingImage(const String& fileName, int reason);

// What is wrong with an image file, as the user reads it after its name: "not found", "damaged
// or cut short" and the like, for the ImageLoadResult that marked it Missing.
const char* DescribeImageProblem(int reason);
