// Closing the project: the last question about its changes, and the name the next start
// reopens.
#include "app/Project.h"

#include "foundation/ProfileHelpers.h"

bool Project::Close() {
    if (!CanDelete(false))
        return false;
    ProfileWriteString("General", "Last Project", GetName());
    delete this;
    return true;
}
