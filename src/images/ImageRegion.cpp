// Region lists of images.
#include "images/ImageRegion.h"

#include "foundation/MemoryPool.h"

#include <cstring>

// Manages singly linked lists of image regions whose nodes come from the general pool and go back
// to it through the class's own new and delete. A copied list keeps the source order and shares no
// nodes with it. Scaling rewrites coordinates in place, so a caller that must keep the original
// scales a copy.
void* ImageRegion::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void ImageRegion::operator delete(void* block) {
    GeneralFree(block);
}

ImageRegion* CopyRegionList(const ImageRegion* source) {
    ImageRegion* head = nullptr;
    ImageRegion** tail = &head;
    for (; source; source = source->next) {
        // The noexcept operator new makes this expression yield null, with no constructor run,
        // when the pool is exhausted.
        auto* copy = new ImageRegion;
        if (!copy)
            break;
        std::memcpy(copy->name, source->name, sizeof copy->name);
        std::memcpy(copy->values, source->values, sizeof copy->values);
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

void FreeRegionList(ImageRegion* head) {
    while (head) {
        // Read before the delete, since the node's memory is gone afterwards.
        ImageRegion* next = head->next;
        delete head;
        head = next;
    }
}

int CountRegions(const ImageRegion* head) {
    int count = 0;
    for (; head; head = head->next)
        ++count;
    return count;
}

void ScaleRegionList(ImageRegion* head, float xFactor, float yFactor) {
    if (xFactor == 0 || yFactor == 0)
        return;
    for (; head; head = head->next) {
        for (int word : {0, 3, 1, 4}) {
            float value;
            std::memcpy(&value, &head->values[word], sizeof value);
            value *= (word == 0 || word == 3) ? xFactor : yFactor;
            std::memcpy(&head->values[word], &value, sizeof value);
        }
    }
}
