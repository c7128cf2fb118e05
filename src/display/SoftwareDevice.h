// The 3D device bound to a render buffer: it runs instruction streams and keeps the render and
// light states they set. States it does not draw with (dither, specular, anti-aliasing, fog) are
// kept without effect; shading is always Gouraud and the depth test always LESSEQUAL.
#pragma once

#include "display/BandSorter.h"
#include "display/BandWorkers.h"
#include "display/BufferPreparation.h"
#include "display/DeviceResult.h"
#include "display/KeptPreparation.h"
#include "display/Rasterizer.h"
#include "display/SurfacePlane.h"
#include "display/TextureImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SoftwareDevice {
public:
    SoftwareDevice() = default;
    SoftwareDevice(const SoftwareDevice&) = delete;
    SoftwareDevice& operator=(const SoftwareDevice&) = delete;
    // Finishes a preparation under way first.
    ~SoftwareDevice();

    static constexpr std::size_t kRenderStates = 64;
    static constexpr std::size_t kLightStates = 16;

    // Runs the stream up to its exit instruction. kDeviceExecuteFailed, with the states set so
    // far kept, at an instruction it cannot run or one that reaches past the end.
    DeviceResult Execute(const std::uint8_t* instructions, std::size_t length);

    // Runs the buffers in order, drawing into the picture and the depth plane (null: none).
    // The picture is drawn in horizontal bands, one per thread: the buffers' primitives are
    // first sorted to the bands their rows meet, then each band is run by the first thread free
    // to take it (a thread that starts late leaves its band to the others); a run of
    // a few vertices without a preparation is drawn on the calling thread alone (see
    // SetBandedRunVertices). Every banding gives the same picture. The run starts without
    // texture. Stops at the first buffer that cannot be run: kDeviceExecuteFailed,
    // with what the earlier ones drew kept. A primitive naming a vertex the buffer does not hold is
    // skipped. Buffers that `preparation` (null: none) had prepared for this picture's bands, and
    // buffers whose kept preparation fits them, are not sorted again; a kept preparation that
    // does not fit is made anew.
    // Only the pixels inside the clip rectangle are drawn (see SetClip); bands that do not meet it
    // are not run. `drawn` (null: not wanted) is widened by the pixels the buffers can draw in,
    // clip or not.
    DeviceResult ExecuteBatches(const std::vector<ExecuteData>& batches,
                                SurfacePlane<std::uint32_t>& picture, SurfacePlane<float>* depth,
                                BufferPreparation* preparation = nullptr,
                                RasterBounds* drawn = nullptr);
    // Runs draw only inside `clip` (columns left to right, rows top to bottom, exclusive ends),
    // each pixel there as it comes without a clip; ClearClip draws everywhere again.
    void SetClip(int left, int top, int right, int bottom) { clip_ = {left, top, right, bottom}; }
    void ClearClip() { clip_.reset(); }
    // Starts a drawing thread preparing the buffers a display list hands in as it fills, for a
    // run on a picture `height` rows high, the others waiting to draw their bands; null when the
    // device draws on one thread. A
    // preparation lasts until the device's threads are needed for anything else or another
    // begins; what it prepared is used while no other has begun.
    std::shared_ptr<BufferPreparation> BeginPreparing(int height);

    // The handle by which instruction streams select the texture (never 0); the texture must
    // outlive the runs of the lists that name it.
    std::uint32_t TextureHandle(const TextureImage* texture);
    // Runs `part` for 0 .. count - 1 on the drawing threads, one part each, and returns when
    // all have: for work on the picture that splits by rows as drawing does.
    void RunParts(std::size_t count, const std::function<void(std::size_t)>& part) {
        FinishPreparing();
        workers_.Run(count, part);
    }
    // Threads that draw (1 to 64); at first the machine's hardware threads, at most 8.
    void SetThreadCount(int count);
    int ThreadCount() const { return threads_; }
    // Runs of fewer vertices than `count`, without a preparation, are drawn on the calling
    // thread alone; 0 draws every run in bands.
    void SetBandedRunVertices(std::size_t count);

    // 0 for a state never set or out of range.
    std::uint32_t RenderState(std::uint32_t state) const;
    std::uint32_t LightState(std::uint32_t state) const;

private:
    // Closes the preparation under way, prepares what it was handed and has not prepared on
    // this thread too, and waits for the drawing threads.
    void FinishPreparing();
    // Empties the stores for a run in `bands` bands; what was prepared is gone.
    void ResetStores(std::size_t bands);
    // Snaps and sorts one buffer into the store of drawing thread `thread`.
    PreparedBuffer PrepareBuffer(std::size_t thread, const ExecuteData& buffer,
                                 const std::vector<int>& bandOfRow);
    // Snaps and sorts one buffer into the preparation its owner keeps.
    static void PrepareKept(KeptPreparation& kept, const ExecuteData& buffer,
                            const std::vector<int>& bandOfRow);
    // Draws every buffer on this thread.
    DeviceResult RunOneBand(const std::vector<ExecuteData>& batches, const RasterTarget& target,
                            RasterBounds* drawn);
    // What a run draws of `picture`: the rows [first, end) and every column, cut to the clip.
    RasterTarget ClippedTarget(SurfacePlane<std::uint32_t>& picture, SurfacePlane<float>* depth,
                               int first, int end) const;

    std::array<std::uint32_t, kRenderStates> renderStates_{};
    std::array<std::uint32_t, kLightStates> lightStates_{};
    std::vector<const TextureImage*> textures_;
    // One drawing thread's prepared buffers each, kept from run to run so that runs reuse the
    // storage.
    std::vector<PreparedStore> stores_;
    PreparedStore oneBandStore_;
    // The last preparation begun, whose buffers the stores hold, and whether the drawing
    // threads still work on it.
    std::shared_ptr<BufferPreparation> preparation_;
    bool preparing_ = false;
    int threads_ = DefaultThreadCount();
    // Waking the drawing threads and waiting for them takes tens of microseconds, more than the
    // lines and small shapes of a run of fewer vertices take to draw on one (a view of many
    // small segments runs a list for each); lists of more than one node, patches mostly, are
    // drawn in bands.
    std::size_t bandedRunVertices_ = 1024;
    // The threads the bands are drawn on, kept while the device lives.
    BandWorkers workers_;
    std::optional<RasterBounds> clip_;

    static int DefaultThreadCount();
};
