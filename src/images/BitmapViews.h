// What a placed image (a rotoscope, a decal) asks of the views that show it, beyond the view
// requests of the workspace: their render contexts, and their clean copies laid back over what
// was drawn. The shell installs the answers; without them no view shows the image.
#pragma once

#include <vector>

class RenderInfo;
class VeskObject;

struct BitmapViewSeam {
    // The render contexts of every view of every open document that holds the object.
    std::vector<RenderInfo*> (*contextsShowing)(const VeskObject& object) = nullptr;
    // Each such view lays its clean copy over its dirty rectangle, its background colour
    // letting through what was drawn there.
    void (*overlayDirty)(const VeskObject& object) = nullptr;
};

// Answers the seam it replaces.
BitmapViewSeam InstallBitmapViewSeam(const BitmapViewSeam& seam);
std::vector<RenderInfo*> ViewContextsShowing(const VeskObject& object);
void OverlayDirtyViews(const VeskObject& object);
