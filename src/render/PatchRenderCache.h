// What the renderer hangs on a patch between frames. The patch owns it and deletes it through
// this base when the patch list goes or the patches are rebuilt.
#pragma once

class PatchRenderCache {
public:
    virtual ~PatchRenderCache() = default;
};
