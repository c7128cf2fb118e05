// The view of a material window: a flat preview of the material's colour pattern.
#pragma once

#include "app/WindowRecords.h"
#include "shell/core/CVeskView.h"

class CMaterialDoc;

class CMaterialView : public CVeskView {
public:
    // Its render context is a material one; null when that cannot be made.
    CMaterialView();

    CMaterialDoc* GetMaterialDocument() const;
    // Shades the whole client area into the view's buffer under the wait cursor, presenting each
    // row; "Error" without a buffer.
    void OnDraw() override;
    // A new size makes new, empty buffers: the shown window is shaded again at once.
    void OnSize(int cx, int cy) override;
    // No pan, a horizontal scale of 1 and the vertical one in the context's aspect.
    void ZoomToFit() override;
    int GetWindowKind() override { return kWindowKindMaterial; }
};
