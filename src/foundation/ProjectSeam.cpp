// The installed answers of the project to the object model.
#include "foundation/ProjectSeam.h"

namespace {

ProjectSeam* installedSeam = nullptr;

} // namespace

ProjectSeam* GetProjectSeam() {
    return installedSeam;
}

void InstallProjectSeam(ProjectSeam* seam) {
    installedSeam = seam;
}

VeskObject* FindProjectFolder(ProjectFolder which) {
    return installedSeam ? installedSeam->GetFolder(which) : nullptr;
}

VeskObject* OpenProjectObject() {
    return installedSeam ? installedSeam->GetProjectObject() : nullptr;
}
