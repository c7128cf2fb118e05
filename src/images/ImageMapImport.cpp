// The image maps' import commands: the "Open Image" dialog, then the map of the chosen file.
#include "images/ImageMapImport.h"

#include "foundation/FileDialogs.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "platform/ids/ImageStringIds.h"

bool AskForImageFile(String& path) {
    // No extension: the list starts on its first entry, the image files; "*" would choose
    // "All Files".
    String extension;
    return RunFileDialogById(kStringOpenImage, kStringImageOpenFilter, path, extension,
                             String("IMG")) != 0;
}

Surface* ImportDecal(VeskObject& model) {
    String path;
    return AskForImageFile(path) ? AddDecalImage(model, path) : nullptr;
}

Reflect* ImportEnvironmentMap(VeskObject& model) {
    String path;
    return AskForImageFile(path) ? AddReflectionImage(model, path) : nullptr;
}

Rotoscope* ImportRotoscope(VeskObject& owner) {
    String path;
    return AskForImageFile(path) ? AddRotoscopeImage(owner, path) : nullptr;
}
