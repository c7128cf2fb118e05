// The one road of an edit made on a property page: the value is written, the object (and with
// it its document and the project) is marked modified, and the views that show it are redrawn.
// Every box of a page writes through here, so that a new box cannot forget the mark.
#pragma once

#include "foundation/VeskObject.h"

#include <type_traits>

// Runs `write`, marks `object` modified, then runs `redraw`. A `write` that answers a bool says
// whether it changed anything: when it answers false, nothing is marked or redrawn, so that a
// value typed again or a box left as it was leaves the object unmodified.
template <class Write, class Redraw>
void EditFromPage(VeskObject& object, Write&& write, Redraw&& redraw) {
    if constexpr (std::is_same_v<std::invoke_result_t<Write&>, bool>) {
        if (!write())
            return;
    } else {
        write();
    }
    object.SetModified();
    redraw();
}
