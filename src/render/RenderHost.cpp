// The installed shell answers of the renderer, and the quiet ones used until then.
#include "render/RenderHost.h"

namespace {

class NoHost : public RenderHost {
public:
    bool InterruptDrawing() const override { return false; }
    float InterruptLimit() const override { return 0; }
    int CommandMode() const override { return 0; }
    ColorBytes Scheme(SchemeColor) const override { return {}; }
    bool UserInterrupted() const override { return false; }
};

const NoHost kNoHost;
const RenderHost* installed = nullptr;

} // namespace

const RenderHost& GetRenderHost() {
    return installed ? *installed : kNoHost;
}

const RenderHost* InstallRenderHost(const RenderHost* host) {
    const RenderHost* previous = installed;
    installed = host;
    return previous;
}
