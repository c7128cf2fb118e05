// The depth-first search of a document's objects.
#include "app/FindObjectInTree.h"

#include "foundation/VeskObject.h"

// Loops over siblings and recurses only into children, so stack depth follows nesting, not object
// count; a null `first` yields null.
VeskObject* FindObjectInTree(VeskObject* first, const VeskObject* key) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (object->IsOrRefersTo(key))
            return object;
        if (VeskObject* hit = FindObjectInTree(object->GetFirstChild(), key))
            return hit;
    }
    return nullptr;
}
