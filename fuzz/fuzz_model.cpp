// libFuzzer target: the input opened as a model file into a project as the program opens one,
// then used, saved over its own file and deleted with the project.
#include "DocumentFuzz.h"

#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    String path = WriteFuzzInput("Fuzz.mdl", data, size);
    Project* project = CreateProject("Project1");
    if (FigureCache* model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false)) {
        ExerciseModel(*model);
        model->SetModified();
        MemoryStream parent;
        model->Save(parent);
    }
    delete project;
    return 0;
}
