// Closing the project: the last question about its changes, and the name the next start
// reopens.
#include "app/Project.h"

#include "foundation/ProfileHelpers.h"

bool Project::Close() {
    if (!CanDelete(false))
        return false;
    // A project never saved has no file for the next start to open.
    ProfileWriteString("General", "Last Project",
                       HasFlags(ObjectFlags::HasFile) ? GetName() : String(""));
    delete this;
    return true;
}
