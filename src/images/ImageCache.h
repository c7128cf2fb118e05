// The cache of loaded images, trimmed when memory runs short.
#pragma once

// Closes the image file the loader keeps open and releases the pixels of every image that is
// neither kept nor in use.
void TrimImageCache();
