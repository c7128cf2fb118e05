// The image list: images in the order of their creation, each file name at most once.
#include "images/ImageCache.h"

#include "images/ImageBuffer.h"

namespace {

ImageBuffer* firstImage = nullptr;
ImageBuffer* imageInUse = nullptr;

} // namespace

std::recursive_mutex& ImageListLock() {
    static std::recursive_mutex lock;
    return lock;
}

ImageBuffer* FindListedImage(const String& fileName) {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = firstImage; image; image = image->next)
        if (image->fileName.Equals(fileName))
            return image;
    return nullptr;
}

void AppendListedImage(ImageBuffer* image) {
    std::lock_guard guard(ImageListLock());
    ImageBuffer** link = &firstImage;
    while (*link)
        link = &(*link)->next;
    image->next = nullptr;
    *link = image;
}

void RemoveListedImage(ImageBuffer* image) {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer** link = &firstImage; *link; link = &(*link)->next) {
        if (*link == image) {
            *link = image->next;
            image->next = nullptr;
            break;
        }
    }
    if (imageInUse == image)
        imageInUse = nullptr;
}

ImageBuffer* FirstListedImage() {
    std::lock_guard guard(ImageListLock());
    return firstImage;
}

void SetImageInUse(ImageBuffer* image) {
    std::lock_guard guard(ImageListLock());
    imageInUse = image;
}

ImageBuffer* GetImageInUse() {
    std::lock_guard guard(ImageListLock());
    return imageInUse;
}

void ReleaseAllImagePixels() {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = firstImage; image; image = image->next)
        if (!(image->flags & kImageCache))
            image->DropPixels();
    imageInUse = nullptr;
}

void TrimImageCache() {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = firstImage; image; image = image->next) {
        if (image->flags & kImageKeep)
            continue;
        if (image == imageInUse && IsImageComplete(image))
            continue;
        image->DropPixels();
    }
}
