// The 3D device bound to a render buffer: it runs instruction streams and keeps the render and
// light states they set. States it does not draw with (dither, specular, anti-aliasing, fog) are
// kept without effect; shading is always Gouraud and the depth test always LESSEQUAL.
#pragma once

#include "display/BandSorter.h"
#include "display/BandWorkers.h"
#include "display/DeviceResult.h"
#include "display/Rasterizer.h"
#include "display/SurfacePlane.h"
#include "display/TextureImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One execute buffer as the device runs it: vertices from the start of the data, then the
// instructions.
struct ExecuteData {
    const std::uint8_t* data;
    std::size_t size;
    std::uint32_t vertexCount;
    std::uint32_t instructionOffset;
    std::uint32_t instructionLength;
};

class SoftwareDevice {
public:
    static constexpr std::size_t kRenderStates = 64;
    static constexpr std::size_t kLightStates = 16;

    // Runs the stream up to its exit instruction. kDeviceExecuteFailed, with the states set so
    // far kept, at an instruction it cannot run or one that reaches past the end.
    DeviceResult Execute(const std::uint8_t* instructions, std::size_t length);

    // Runs the buffers in order, drawing into the picture and the depth plane (null: none).
    // The picture is drawn in horizontal bands, one per thread: the buffers' primitives are
    // first sorted to the bands their rows meet, then each thread runs its band's share. The run
    // starts without texture. Stops at the first buffer that cannot be run: kDeviceExecuteFailed,
    // with what the earlier ones drew kept. A primitive naming a vertex the buffer does not hold is
    // skipped.
    DeviceResult ExecuteBatches(const std::vector<ExecuteData>& batches,
                                SurfacePlane<std::uint32_t>& picture, SurfacePlane<float>* depth);

    // The handle by which instruction streams select the texture (never 0); the texture must
    // outlive the runs of the lists that name it.
    std::uint32_t TextureHandle(const TextureImage* texture);
    // Runs `part` for 0 .. count - 1 on the drawing threads, one part each, and returns when
    // all have: for work on the picture that splits by rows as drawing does.
    void RunParts(std::size_t count, const std::function<void(std::size_t)>& part) {
        workers_.Run(count, part);
    }
    // Threads that draw (1 to 64); at first the machine's hardware threads, at most 8.
    void SetThreadCount(int count);
    int ThreadCount() const { return threads_; }

    // 0 for a state never set or out of range.
    std::uint32_t RenderState(std::uint32_t state) const;
    std::uint32_t LightState(std::uint32_t state) const;

private:
    std::array<std::uint32_t, kRenderStates> renderStates_{};
    std::array<std::uint32_t, kLightStates> lightStates_{};
    std::vector<const TextureImage*> textures_;
    // The snapped vertices of the last run's buffers, kept so that runs reuse the storage.
    std::vector<RasterVertex> snapped_;
    std::vector<std::uint8_t> snappedValid_;
    // Per sorting thread, per band, the instruction streams sorted to the band in the last
    // run, kept so that runs reuse the storage.
    std::vector<std::vector<BandStream>> bandStores_;
    int threads_ = DefaultThreadCount();
    // The threads the bands are drawn on, kept while the device lives.
    BandWorkers workers_;

    static int DefaultThreadCount();
};
