// libFuzzer target: the input imported as a choreography file into a project beside the seed
// folder's models, with a camera, a light and a null object defined (Camera1, Light1, Null1),
// then its placed objects selected in turn, the choreography saved over its own file and deleted
// with the project; on the way the objects' actions are bound at a few frames and the
// choreography is lengthened.
#include "DocumentFuzz.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/ObjectCacheContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    String path = WriteFuzzInput("Scenes/Fuzz.cho", data, size);
    Project* project = CreateProject("Project1");
    project->GetObjectsFolder()->NewCamera(false);
    project->GetObjectsFolder()->NewLight(false);
    project->GetObjectsFolder()->NewNullObject(false);
    if (Chor* chor = project->LoadChoreographyFile(path)) {
        for (ScriptObject* object = ScriptObject::FirstChildObject(chor); object;
             object = ScriptObject::NextSiblingObject(object)) {
            object->Select();
            object->Deselect();
            // The actions and chor channels bound at a few frames, and the chor grown.
            for (float frame : {1.0f, 55.0f, chor->frameCount + 10}) {
                object->UpdateActiveActions(frame);
                object->RebindActions();
                object->SetActionTimes(frame);
            }
        }
        chor->ExtendFrames(chor->frameCount + 20);
        chor->SetModified();
        chor->SaveFile();
    }
    delete project;
    return 0;
}
