// The registered makers of manipulators, by object type id.
#include "shell/core/ManipulatorMakers.h"

#include "foundation/VeskObject.h"

#include <map>

namespace {

// The makers sit in a map created on its first use, so registering works even during static
// initialization; MakeManipulator looks the object's type id up there and calls the maker found
// with the object and view.
std::map<int, ManipulatorMaker>& Makers() {
    static std::map<int, ManipulatorMaker> makers;
    return makers;
}

} // namespace

void RegisterManipulatorMaker(int typeId, ManipulatorMaker maker) {
    if (maker)
        Makers()[typeId] = maker;
    else
        Makers().erase(typeId);
}

Manipulator* MakeManipulator(VeskObject& object, CVeskView& view) {
    const auto found = Makers().find(object.GetTypeId());
    return found == Makers().end() ? nullptr : found->second(object, view);
}
