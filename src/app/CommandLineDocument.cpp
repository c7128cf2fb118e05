// The document types that a command-line file is handed to, by extension.
#include "app/CommandLineDocument.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "foundation/FileNames.h"
#include "foundation/StringMessages.h"
#include "materials/MaterialCache.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

namespace {

constexpr const char* kNoDocumentType = "No document type opens %1.";

// A model file goes into the Objects folder of the open project, or of a new one.
bool OpenModelFile(const String& path) {
    Project* project = CurrentOrNewProject();
    if (!project)
        return false;
    String name(path);
    return FindOrLoadModelFile(name, project->GetObjectsFolder(), true) != nullptr;
}

// An action file goes into the Actions folder the same way.
bool OpenActionFile(const String& path) {
    Project* project = CurrentOrNewProject();
    if (!project)
        return false;
    String name(path);
    return FindOrLoadActionCache(name, project->GetActionsFolder(), true) != nullptr;
}

// A material file goes into the Materials folder of the open project, or of a new one.
bool OpenMaterialFile(const String& path) {
    return CurrentOrNewProject() && FindOrLoadMaterialFile(path, true, true) != nullptr;
}

// A choreography file is imported into the open project, or into a new one.
bool OpenChoreographyFile(const String& path) {
    Project* project = CurrentOrNewProject();
    return project && project->LoadChoreographyFile(path) != nullptr;
}

} // namespace

bool OpenCommandLineDocument(const String& given) {
    // The names a project holds are read relative to the project file: from a full path, the
    // folder the program runs in plays no part.
    const String path = FullPathFromWorkingFolder(given);
    String extension = path.GetFileName().GetExtension();
    if (extension.Equals("prj"))
        return OpenProjectFile(path);
    const bool made = !GetCurrentProject();
    bool opened = false;
    if (extension.Equals("mdl"))
        opened = OpenModelFile(path);
    else if (extension.Equals("act"))
        opened = OpenActionFile(path);
    else if (extension.Equals("mat"))
        opened = OpenMaterialFile(path);
    else if (extension.Equals("cho"))
        opened = OpenChoreographyFile(path);
    else
        ShowMessage(FormatString1(kNoDocumentType, path), kMessageInformation);
    // A project made to hold the file is as unchanged as the file.
    if (opened && made && GetCurrentProject())
        ClearJoiningMarks(*GetCurrentProject());
    return opened;
}
