// Decal image maps: releasing the entries that wait on them.
#include "images/Surface.h"

#include "model/Patch.h"

Surface::~Surface() {
    while (SurfacePatchEntry* entry = entries) {
        entries = entry->next;
        delete entry;
    }
}
