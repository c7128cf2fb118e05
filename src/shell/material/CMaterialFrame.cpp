// The material window's frame.
#include "shell/material/CMaterialFrame.h"

namespace {

constexpr int kMaterialFrameSize = 100;

} // namespace

CMaterialFrame::CMaterialFrame() {
    resize(kMaterialFrameSize, kMaterialFrameSize);
}
