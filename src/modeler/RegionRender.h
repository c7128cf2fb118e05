// What a region render of a model view shares with its tests: hooks that see the worker start
// and the finished picture presented. Nothing is hooked in the program.
#pragma once

#include <functional>

class RenderInfo;

struct RegionRenderHooks {
    // On the worker, before it renders; a test may hold the render here until it is aborted.
    std::function<void(RenderInfo&)> beforeRender;
    // On the user-interface thread, when a finished render (not progressive, not aborted) is
    // presented in the view.
    std::function<void()> presented;
};

RegionRenderHooks& GetRegionRenderHooks();
