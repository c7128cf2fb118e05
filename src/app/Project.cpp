// The open project and its list of files that the user declined to locate.
#include "app/Project.h"

namespace {

Project* currentProject = nullptr;

} // namespace

bool Project::IsFileListed(const String& name) const {
    for (const String& listed : listedFiles_)
        if (listed.Equals(name))
            return true;
    return false;
}

void Project::AddListedFile(const String& name) {
    listedFiles_.insert(listedFiles_.begin(), name);
}

Project* GetCurrentProject() {
    return currentProject;
}

void SetCurrentProject(Project* project) {
    currentProject = project;
}
