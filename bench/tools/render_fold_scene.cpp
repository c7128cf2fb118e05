// Renders the fold scene (bench/scenes/make_fold_scene.py) to a Targa image, final quality,
// anti-aliased, from the scene's camera.
// Usage: render_fold_scene OUT.tga [WIDTH HEIGHT [shadows] [reflections] [sharp] [no-bulb]
// [no-spot]] ("sharp" turns anti-aliasing off; "no-bulb" and "no-spot" leave a light out).
#include "support/BenchScenes.h"
#include "support/FoldScene.h"

#include "images/ImageBuffer.h"
#include "images/Targa.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The renderer asks through the overridden methods and main answers by setting the public fields,
// which therefore have to be set before RenderScene.
class FoldView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentChoreography; }
    bool IsAntiAliased() const override { return antiAliased; }
    bool ShowShadows() const override { return shadows; }
    bool ShowReflections() const override { return reflections; }
    bool antiAliased = true;
    bool shadows = false;
    bool reflections = false;
};

// The whole text must be a number from 1 to 8192; "640px" and "0" fail. The upper limit also keeps
// the size within 16 bits.
bool ParseSize(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end && value > 0 && value <= 8192;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "render_fold_scene: %s\n", message.c_str());
    return 1;
}

} // namespace

// Options settle the view's switches and the scene's lights, then the scene is loaded, its camera
// view set up, one whole final render made, and the frame buffer resolved into an image for the
// file.
int main(int argc, char** argv) {
    if (argc < 2)
        return Fail("usage: render_fold_scene OUT.tga [WIDTH HEIGHT [shadows] [reflections] "
                    "[sharp] [no-bulb] [no-spot]]");
    int width = 640, height = 480;
    if (argc >= 4 && (!ParseSize(argv[2], width) || !ParseSize(argv[3], height)))
        return Fail("WIDTH and HEIGHT must be whole numbers from 1 to 8192");
    FoldView view;
    FoldSceneParts parts;
    // Options start at the fifth argument, so they can be given only after a width and a height.
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "shadows")
            view.shadows = true;
        else if (option == "reflections")
            view.reflections = true;
        else if (option == "sharp")
            view.antiAliased = false;
        else if (option == "no-bulb")
            parts.bulb = false;
        else if (option == "no-spot")
            parts.spot = false;
        else
            return Fail("unknown option " + option);
    }

    // The scene takes the parts in its constructor, which is why the options are read to the end
    // before it is made.
    FoldScene scene(BenchScenePath(""), parts);
    // A text here names what could not be loaded and ends the run; the messages printed next are
    // only passed on, and the render goes ahead.
    if (!scene.Unusable().empty())
        return Fail("cannot load " + scene.Unusable());
    for (const auto& message : scene.Messages())
        std::fprintf(stderr, "render_fold_scene: %s\n", message.text.c_str());
    // Width and height go in here and again into Allocate below; the two have to agree, as the
    // frame buffer is resolved into that image.
    SetFoldCameraView(view, width, height);
    view.sceneRoot = scene.Scene();
    view.SetFlags(kRenderFinal | kRenderViewChanged);
    if (view.RenderScene(nullptr, 1, RenderKind::kWhole) != kRenderDrawn)
        return Fail("the render failed");
    ImageBuffer image;
    // The image is allocated first, since Resolve fills it; if that fails, Resolve is not called.
    if (!image.Allocate(width, height, 4, nullptr) ||
        !view.frameBuffer.Resolve(true, &image, view.IsDithered(), false))
        return Fail("out of memory");
    if (!WriteTargaFile(image, String(argv[1]), true))
        return Fail(std::string("cannot write ") + argv[1]);
    return 0;
}
