// The modified marks of a subtree, kept before a save so that a save that fails can put them
// back.
#pragma once

#include "foundation/VeskObject.h"

#include <vector>

class ModifiedMarks {
public:
    explicit ModifiedMarks(VeskObject& root) { Collect(root); }
    void Restore() {
        for (VeskObject* object : marked_)
            object->SetModified();
    }

private:
    void Collect(VeskObject& object) {
        if (object.IsModified())
            marked_.push_back(&object);
        for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
            Collect(*child);
    }

    std::vector<VeskObject*> marked_;
};
