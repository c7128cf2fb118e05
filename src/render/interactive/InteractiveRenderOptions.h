// The render-quality options shared by every interactive view, loaded from the settings at
// start-up and written back at shut-down. Render workers read them while the user-interface
// thread may change them, so each is atomic.
#pragma once

#include <atomic>
#include <cstdint>

struct InteractiveRenderOptionValues {
    std::atomic<std::int32_t> BlurType{0};
    std::atomic<std::int32_t> StrobePasses{0};
    // Subdivisions per patch edge in renders that are not final, and the fixed steps of spline
    // drawing: 1, 2, 4 or 8 as the options page offers them; a stored value outside 1-8 is
    // taken at the nearer bound.
    std::atomic<std::int32_t> Subdivisions{2};
    std::atomic<std::int32_t> AntiAlias{1};
    std::atomic<std::int32_t> FlatShaded{0};
    std::atomic<std::int32_t> ShowReflections{0};
    std::atomic<std::int32_t> ShowShadows{0};
    std::atomic<std::int32_t> Dither{1};
};

// The one set of options.
extern InteractiveRenderOptionValues InteractiveRenderOptions;

// Sections "Bound Render" and "D3D Render"; missing entries give the defaults above.
void LoadRenderOptions();
void SaveRenderOptions();
