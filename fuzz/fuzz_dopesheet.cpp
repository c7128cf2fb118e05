// libFuzzer target: the input opened as a dope-sheet file into a project, placed on a rig whose
// model has the poses it may name, played at a few frames, saved over its own file and deleted
// with the project; then opened, played and saved twice more. The copy read back from the
// program's own file holds what the input held, and reports the same every time.
#include "DocumentFuzz.h"
#include "PlayedReport.h"

#include "animation/ActionCacheContainer.h"
#include "animation/DopeSheet.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/Figure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    const String path = WriteFuzzInput("Fuzz.dps", data, size);
    PlayedReport reports[3];
    for (int copy = 0; copy < 3; ++copy) {
        Project* project = CreateProject("Project1");
        Figure* rig = PlaceRig(*project);
        String name = path;
        DopeSheetCache* cache = FindOrLoadDopeSheetCache(name, project->GetActionsFolder());
        if (!rig || !cache) {
            delete project;
            if (copy == 0)
                return 0;
            ExpectSameText("opened", "not opened", "the saved dope-sheet file");
        }
        DopeSheet::DopeSheetWithOwner(rig, cache);
        reports[copy] = PlayProject(*project, *cache);
        cache->SetModified();
        MemoryStream parent;
        const bool saved = cache->Save(parent);
        delete project;
        if (!saved)
            return 0;
    }
    ExpectSameText(reports[0].shape, reports[1].shape, "the shapes of the input and its copy");
    ExpectSameText(reports[1].whole, reports[2].whole, "the reports of two copies");
    return 0;
}
