// libFuzzer target: the input imported as a choreography file into a project beside the seed
// folder's models, with a camera, a light and a null object defined (Camera1, Light1, Null1)
// and a rig (Puppet.mdl) placed in it; its placed objects selected in turn, their actions bound
// at a few frames, the choreography lengthened, played at a few frames, saved over its own file
// and deleted with the project; then opened, played and saved twice more. The copy read back
// from the program's own file holds what the input held, and reports the same every time.
#include "DocumentFuzz.h"
#include "PlayedReport.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

namespace {

Project* ProjectWithDefinitions() {
    Project* project = CreateProject("Project1");
    project->GetObjectsFolder()->NewCamera(false);
    project->GetObjectsFolder()->NewLight(false);
    project->GetObjectsFolder()->NewNullObject(false);
    String rig = SeedPath("Puppet.mdl");
    FindOrLoadModelFile(rig, project->GetObjectsFolder(), false);
    return project;
}

// What a user does with a choreography just opened: selects its objects, moves through it and
// makes it longer; the first copy is also given the rig.
void Exercise(Chor& chor, Project& project) {
    String rig = SeedPath("Puppet.mdl");
    if (FigureCache* model = FindOrLoadModelFile(rig, project.GetObjectsFolder(), false))
        Figure::FigureFromCache(model, &chor, true);
    for (ScriptObject* object = ScriptObject::FirstChildObject(&chor); object;
         object = ScriptObject::NextSiblingObject(object)) {
        object->Select();
        object->Deselect();
        for (float frame : {1.0f, 55.0f, chor.frameCount + 10}) {
            object->UpdateActiveActions(frame);
            object->RebindActions();
            object->SetActionTimes(frame);
        }
    }
    chor.ExtendFrames(chor.frameCount + 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    const String path = WriteFuzzInput("Scenes/Fuzz.cho", data, size);
    PlayedReport reports[3];
    for (int copy = 0; copy < 3; ++copy) {
        Project* project = ProjectWithDefinitions();
        Chor* chor = project->LoadChoreographyFile(path);
        if (!chor) {
            delete project;
            if (copy == 0)
                return 0;
            ExpectSameText("opened", "not opened", "the saved choreography file");
        }
        if (copy == 0)
            Exercise(*chor, *project);
        reports[copy] = PlayProject(*project, *chor);
        chor->SetModified();
        const bool saved = chor->SaveFile();
        delete project;
        if (!saved)
            return 0;
    }
    ExpectSameText(reports[0].shape, reports[1].shape, "the shapes of the input and its copy");
    ExpectSameText(reports[1].whole, reports[2].whole, "the reports of two copies");
    return 0;
}
