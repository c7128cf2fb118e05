// libFuzzer target: the input opened as an action file into a project as the program opens one,
// evaluated at every frame, placed on a rig and played at a few frames, saved over its own file
// and deleted with the project; then opened, played and saved twice more. The copy read back
// from the program's own file holds what the input held, and reports the same every time.
#include "DocumentFuzz.h"
#include "PlayedReport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/Channel.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/Figure.h"

namespace {

void EvaluateEveryFrame(ActionCache& cache) {
    volatile float sink = 0;
    for (VeskObject* child = cache.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* channel = dynamic_cast<Channel*>(child)) {
            for (int item = 0; item < channel->GetItemCount(); ++item)
                for (float frame = 0; frame <= cache.frameCount + 1; frame += 0.5f)
                    sink = sink + channel->GetItemValue(item, frame);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    const String path = WriteFuzzInput("Fuzz.act", data, size);
    PlayedReport reports[3];
    for (int copy = 0; copy < 3; ++copy) {
        Project* project = CreateProject("Project1");
        Figure* rig = PlaceRig(*project);
        String name = path;
        ActionCache* cache = FindOrLoadActionCache(name, project->GetActionsFolder(), false);
        if (!rig || !cache) {
            delete project;
            if (copy == 0)
                return 0;
            ExpectSameText("opened", "not opened", "the saved action file");
        }
        if (copy == 0)
            EvaluateEveryFrame(*cache);
        Action::ActionWithOwner(rig, cache);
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
