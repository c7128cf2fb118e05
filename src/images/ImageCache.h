// The process-wide list of loaded images and the release of their pixels. The user-interface
// thread and the render workers load and sample images, so the list, the images in use and
// every load go under one lock (recursive: a load may call back into the list).
#pragma once

#include "foundation/String.h"

#include <mutex>

class ImageBuffer;

std::recursive_mutex& ImageListLock();

// The listed image of that file name (compared without regard to case; two null names are
// equal), or null. The caller holds the lock while it uses the answer's list links.
ImageBuffer* FindListedImage(const String& fileName);
void AppendListedImage(ImageBuffer* image);
// Takes the image out of the list (it is not destroyed).
void RemoveListedImage(ImageBuffer* image);
ImageBuffer* FirstListedImage();

// The image whose rows the calling thread is reading now (each render worker has its own).
void SetImageInUse(ImageBuffer* image);
ImageBuffer* GetImageInUse();

// Every listed image marked Missing, or the one of that file name, loses the mark: its next
// load reads the file again. For a new project, and for a file the user chose anew.
void ForgetMissingImages();
void ForgetMissingImage(const String& fileName);

// After a final render: frees the pixels of every listed image without the Cache flag and
// forgets every thread's image in use.
void ReleaseAllImagePixels();

// When memory runs short: frees the pixels of every listed image except those marked Keep and
// each thread's image in use while it has all its rows. Waits for a load in progress to end, so
// no image file is open while it runs.
void TrimImageCache();
