// A tessellation context's lifetime: the clip rectangle it takes from its render context, and
// the spare image-map samples it keeps for reuse until it goes.
#include "render/TessellationContext.h"

#include "model/PatchMapCoordinates.h"
#include "render/RenderInfo.h"

TessellationContext::TessellationContext(RenderInfo& context)
    : renderInfo(context), clipLeft(context.clipLeft), clipTop(context.clipTop),
      clipRight(context.clipRight), clipBottom(context.clipBottom) {}

TessellationContext::~TessellationContext() {
    while (spareMapSamples_) {
        PatchMapSample* next = spareMapSamples_->next;
        delete spareMapSamples_;
        spareMapSamples_ = next;
    }
}

PatchMapSample* TessellationContext::MakePatchMapSample() {
    PatchMapSample* node = spareMapSamples_;
    if (node)
        spareMapSamples_ = node->next;
    else
        node = new PatchMapSample;
    if (node)
        *node = PatchMapSample{};
    return node;
}

void TessellationContext::FreePatchMapSamples(PatchMapSample*& head) {
    while (head) {
        PatchMapSample* next = head->next;
        head->next = spareMapSamples_;
        spareMapSamples_ = head;
        head = next;
    }
}
