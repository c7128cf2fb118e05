// The image list: images in the order of their creation, each file name at most once.
#include "images/ImageCache.h"

#include "images/ImageBuffer.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Keeps the images in a singly linked list that runs through their own next pointers, beside a
// table of which thread is reading which image. Every exported function that touches either takes
// the one recursive lock first, so they may call each other, as ForgetMissingImage calls
// FindListedImage. Releasing and trimming drop pixels but leave the records linked, so a pointer
// to a listed image stays valid until the image is removed and deleted.
ImageBuffer* firstImage = nullptr;

// The image each thread is reading now: render workers sample at once, and a trim must keep
// every worker's image. Few threads render, so a short list does.
std::vector<std::pair<std::thread::id, ImageBuffer*>>& ImagesInUse() {
    static std::vector<std::pair<std::thread::id, ImageBuffer*>> inUse;
    return inUse;
}

// Takes no lock itself: the caller must hold ImageListLock.
bool IsAnyThreadsImage(const ImageBuffer* image) {
    const auto& inUse = ImagesInUse();
    return std::any_of(inUse.begin(), inUse.end(),
                       [image](const auto& entry) { return entry.second == image; });
}

void ForgetMissing(ImageBuffer& image) {
    image.flags &= ~kImageMissing;
    image.missingReason = 0;
}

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
    // The link is the pointer to be filled, first the list head and then each next, so an empty
    // list needs no case of its own.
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
    // This runs even when the image was not listed. An entry left behind would dangle once the
    // caller deletes the image, and GetImageInUse would hand it out.
    std::erase_if(ImagesInUse(), [image](const auto& entry) { return entry.second == image; });
}

ImageBuffer* FirstListedImage() {
    std::lock_guard guard(ImageListLock());
    return firstImage;
}

void SetImageInUse(ImageBuffer* image) {
    std::lock_guard guard(ImageListLock());
    auto& inUse = ImagesInUse();
    const std::thread::id self = std::this_thread::get_id();
    auto own = std::find_if(inUse.begin(), inUse.end(),
                            [self](const auto& entry) { return entry.first == self; });
    // A thread has at most one entry: a new image replaces the old one, null erases the entry, and
    // null without an entry does nothing.
    if (own != inUse.end()) {
        if (image)
            own->second = image;
        else
            inUse.erase(own);
    } else if (image) {
        inUse.emplace_back(self, image);
    }
}

ImageBuffer* GetImageInUse() {
    std::lock_guard guard(ImageListLock());
    const std::thread::id self = std::this_thread::get_id();
    for (const auto& [thread, image] : ImagesInUse())
        if (thread == self)
            return image;
    return nullptr;
}

void ForgetMissingImages() {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = firstImage; image; image = image->next)
        ForgetMissing(*image);
}

void ForgetMissingImage(const String& fileName) {
    std::lock_guard guard(ImageListLock());
    if (ImageBuffer* image = FindListedImage(fileName))
        ForgetMissing(*image);
}

void ReleaseAllImagePixels() {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = firstImage; image; image = image->next)
        if (!(image->flags & kImageCache))
            image->DropPixels();
    // Images with the Cache flag keep their pixels but lose their in-use marks too, so a later
    // trim may drop them.
    ImagesInUse().clear();
}

void TrimImageCache() {
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = firstImage; image; image = image->next) {
        if (image->flags & kImageKeep)
            continue;
        // Being in use is not enough: an image with rows still missing is dropped even while a
        // thread has it set.
        if (IsAnyThreadsImage(image) && IsImageComplete(image))
            continue;
        image->DropPixels();
    }
}
