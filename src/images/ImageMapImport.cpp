// The image maps' import commands: the "Open Image" dialog, then the map of the chosen file.
#include "images/ImageMapImport.h"

#include "foundation/FileDialogs.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"

namespace {

constexpr int kStringOpenImage = 157;
constexpr int kStringImageFilter = 150;

// The chosen file's path; false on Cancel.
bool AskForImage(String& path) {
    String extension("*");
    return RunFileDialogById(kStringOpenImage, kStringImageFilter, path, extension, String("IMG"));
}

} // namespace

Surface* ImportDecal(VeskObject& model) {
    String path;
    return AskForImage(path) ? AddDecalImage(model, path) : nullptr;
}

Reflect* ImportEnvironmentMap(VeskObject& model) {
    String path;
    return AskForImage(path) ? AddReflectionImage(model, path) : nullptr;
}

Rotoscope* ImportRotoscope(VeskObject& owner) {
    String path;
    return AskForImage(path) ? AddRotoscopeImage(owner, path) : nullptr;
}
