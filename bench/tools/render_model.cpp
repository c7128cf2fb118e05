// Renders a model file to a Targa image: the model alone in a scene of its own under the default
// light, seen from the front in a parallel view fitted to its patches, anti-aliased.
// Usage: render_model MODEL.mdl OUT.tga [WIDTH HEIGHT]
#include "animation/FigureUpdate.h"
#include "app/EngineSeams.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/Patch.h"
#include "platform/HeadlessHost.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Answers for a model document with anti-aliasing on; everything else is the base class's own
// behaviour.
class FrontView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
    bool IsAntiAliased() const override { return true; }
};

bool ParseSize(const char* text, int& value) {
    const char* end = text + std::char_traits<char>::length(text);
    auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end && value > 0 && value <= 8192;
}

// The box of the patches' corners as posed.
bool PatchBounds(FigureCache& model, Vec3& low, Vec3& high) {
    // The box starts inside out, so the first corner replaces both ends. Corners shared between
    // patches are met more than once, which does not change the box. Without patches the result is
    // false and the box, still inside out, must not be used.
    low = Vec3(1e30f, 1e30f, 1e30f);
    high = -low;
    for (std::int32_t i = 0; i < model.patches.count; ++i)
        for (ControlPoint* corner : model.GetPatch(i)->corners) {
            const Vec3 p = corner->PosedPosition();
            low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    return model.patches.count > 0;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "render_model: %s\n", message.c_str());
    return 1;
}

} // namespace

// Loads the model into a project, stands a figure of it in a scene, poses it, measures it, and
// only then sets up the view, whose scale and pan come from that measure.
int main(int argc, char** argv) {
    // The size is given whole or not at all: a width without a height is refused.
    if (argc != 3 && argc != 5)
        return Fail("usage: render_model MODEL.mdl OUT.tga [WIDTH HEIGHT]");
    int width = 640, height = 480;
    if (argc == 5 && (!ParseSize(argv[3], width) || !ParseSize(argv[4], height)))
        return Fail("WIDTH and HEIGHT must be whole numbers from 1 to 8192");

    InstallEngineSeams();
    HeadlessHost host;
    InstallHostServices(&host);
    std::unique_ptr<Project> project(CreateProject("Render Model"));
    String path(argv[1]);
    // A project that could not be made leaves the model null as well, so one test covers both.
    FigureCache* model =
        project ? FindOrLoadModelFile(path, project->GetObjectsFolder(), false) : nullptr;
    if (!model)
        return Fail(std::string("cannot load ") + argv[1]);
    // Declared after the project and therefore destroyed before it, so the figure goes before the
    // model it was made from.
    std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
    if (!scene || !Figure::FigureFromCache(model, scene.get(), true))
        return Fail("out of memory");
    // The patches have to be found before PatchBounds, which goes through model.patches.
    model->FindPatches();
    // Constraints are applied before measuring because PatchBounds reads posed positions; a box
    // taken earlier could miss where the corners end up.
    ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene.get()), true);
    Vec3 low, high;
    if (!PatchBounds(*model, low, high))
        return Fail(std::string(argv[1]) + " has no patches");

    FrontView view;
    view.sceneRoot = scene.get();
    // The clip edges are the last column and row, inclusive, hence one less than the size: 639 and
    // 479 for 640 by 480.
    view.clipRight = static_cast<std::int16_t>(width - 1);
    view.clipBottom = static_cast<std::int16_t>(height - 1);
    view.width = width;
    view.height = height;
    view.windowCenterX = static_cast<std::int16_t>(width / 2);
    view.windowCenterY = static_cast<std::int16_t>(height / 2);
    // The patches fill nine tenths of the frame's narrower way, centred.
    const float spanX = std::max(high.x - low.x, 1e-6f), spanY = std::max(high.y - low.y, 1e-6f);
    // The smaller ratio wins, so both directions fit. For patches 2 wide and 4 high in 640 by 480
    // it is 0.9 * min(320, 120) = 108 pixels a unit, which makes them 432 of the 480 rows high.
    // The floor on the spans above keeps a flat model from dividing by zero.
    const float scale = 0.9f * std::min(width / spanX, height / spanY);
    view.SetScale(scale);
    // The negated middle of the box brings it to the centre of the window set above.
    view.panX = -(low.x + high.x) / 2;
    view.panY = -(low.y + high.y) / 2;
    view.SetFlags(kRenderFinal | kRenderViewChanged);
    if (view.RenderScene(nullptr, 1, RenderKind::kWhole) != kRenderDrawn)
        return Fail("the render failed");

    ImageBuffer image;
    // Allocate must succeed before Resolve writes into the image; a failure of either is reported
    // alike.
    if (!image.Allocate(width, height, 4, nullptr) ||
        !view.frameBuffer.Resolve(true, &image, view.IsDithered(), false))
        return Fail("out of memory");
    if (!WriteTargaFile(image, String(argv[2]), true))
        return Fail(std::string("cannot write ") + argv[2]);
    InstallHostServices(nullptr);
    return 0;
}
