// libFuzzer target: the input opened as an action file into a project as the program opens one,
// evaluated at every frame, saved over its own file and deleted with the project.
#include "DocumentFuzz.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/Channel.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    String path = WriteFuzzInput("Fuzz.act", data, size);
    Project* project = CreateProject("Project1");
    if (ActionCache* cache = FindOrLoadActionCache(path, project->GetActionsFolder(), false)) {
        volatile float sink = 0;
        for (VeskObject* child = cache->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (auto* channel = dynamic_cast<Channel*>(child)) {
                for (int item = 0; item < channel->GetItemCount(); ++item)
                    for (float frame = 0; frame <= cache->frameCount + 1; frame += 0.5f)
                        sink = sink + channel->GetItemValue(item, frame);
            }
        }
        cache->SetModified();
        MemoryStream parent;
        cache->Save(parent);
    }
    delete project;
    return 0;
}
