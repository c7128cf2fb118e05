// The one road of an edit made on a property page: the value is written, the object (and with
// it its document and the project) is marked modified, and the views that show it are redrawn.
// Every box of a page writes through here, so that a new box cannot forget the mark.
#pragma once

#include "foundation/VeskObject.h"

// Runs `write`, marks `object` modified, then runs `redraw`.
template <class Write, class Redraw>
void EditFromPage(VeskObject& object, Write&& write, Redraw&& redraw) {
    write();
    object.SetModified();
    redraw();
}
