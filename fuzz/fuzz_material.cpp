// libFuzzer target: the input opened as a material file into a project as the program opens
// one, then animated and shaded, saved over its own file and deleted with the project.
#include "DocumentFuzz.h"

#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialNode.h"
#include "materials/SurfaceAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    String path = WriteFuzzInput("Fuzz.mat", data, size);
    Project* project = CreateProject("Project1");
    if (MaterialCache* cache = FindOrLoadMaterialFile(path, false, false)) {
        for (float frame : {1.0f, 12.5f}) {
            cache->AnimateForShading(frame);
            if (MaterialNode* root = cache->GetRootNode()) {
                SurfaceAttributes out;
                root->Shade(Vec3(0.3f, -2.5f, 7), 1, out, 1, frame);
            }
        }
        cache->SetModified();
        MemoryStream parent;
        cache->Save(parent);
    }
    delete project;
    return 0;
}
