// Leases on image pixels and the pixel sets kept for them.
#include "images/ImageReadLease.h"

#include "foundation/MemoryPool.h"
#include "images/ImageCache.h"

#include <mutex>
#include <thread>

namespace {

void FreeRowTable(std::uint8_t** rows, int rowCount) {
    if (!rows)
        return;
    for (int i = 0; i < rowCount; ++i)
        ImageFree(rows[i]);
    ImageFree(rows);
}

// Keeps the pixels for the leases of `image`. Without memory for the note, waits for those
// leases to end (they take no lock to end) and frees the pixels.
void Retire(ImageBuffer& image, std::uint8_t** rows, int rowCount, std::uint8_t* palette) {
    if (!rows && !palette)
        return;
    auto* set = static_cast<RetiredPixels*>(ImageAlloc(sizeof(RetiredPixels)));
    if (!set) {
        while (image.activeReaders.load() != 0)
            std::this_thread::yield();
        FreeRowTable(rows, rowCount);
        ImageFree(palette);
        return;
    }
    *set = {rows, rowCount, palette, image.retired.load()};
    image.retired.store(set);
}

} // namespace

void ImageBuffer::FreeRetiredPixels() {
    RetiredPixels* set = retired.exchange(nullptr);
    while (set) {
        RetiredPixels* next = set->next;
        FreeRowTable(set->rows, set->rowCount);
        ImageFree(set->palette);
        ImageFree(set);
        set = next;
    }
}

void ImageBuffer::DropPixels() {
    if (activeReaders.load() == 0) {
        FreeRetiredPixels();
        FreePixels();
        return;
    }
    Retire(*this, rows, RowCount(), palette);
    rows = nullptr;
    palette = nullptr;
}

void ImageBuffer::ReplaceRows(std::uint8_t** newRows) {
    if (activeReaders.load() == 0)
        FreeRows();
    else
        Retire(*this, rows, RowCount(), nullptr);
    rows = newRows;
}

ImageReadLease::ImageReadLease(ImageBuffer& image) : image_(image), view_(image.View()) {
    image.activeReaders.fetch_add(1);
}

ImageReadLease::~ImageReadLease() {
    if (image_.activeReaders.fetch_sub(1) != 1 || !image_.retired.load())
        return;
    // A lease that cannot have the lock now leaves the kept pixels to the next one.
    std::unique_lock lock(ImageListLock(), std::try_to_lock);
    if (lock.owns_lock() && image_.activeReaders.load() == 0)
        image_.FreeRetiredPixels();
}
