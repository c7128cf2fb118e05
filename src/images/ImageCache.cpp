#include "images/ImageCache.h"

void TrimImageCache() {
    // Images register with the cache as they are loaded; none are held yet.
}
