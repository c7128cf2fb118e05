// Running instruction streams: states, vertices and the primitives drawn by the rasteriser.
#include "display/SoftwareDevice.h"

#include "display/BandSorter.h"
#include "display/ExecuteFormat.h"
#include "display/Rasterizer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace {

std::uint32_t ReadWord(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint32_t ReadHalf(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8;
}

float ReadFloat(const std::uint8_t* bytes) {
    const std::uint32_t word = ReadWord(bytes);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

template <std::size_t N>
bool SetStates(std::array<std::uint32_t, N>& states, const std::uint8_t* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t state = ReadWord(items + i * kStateItemBytes);
        if (state >= N)
            return false;
        states[state] = ReadWord(items + i * kStateItemBytes + 4);
    }
    return true;
}

// Snaps the vertices of a buffer for drawing.
void SnapVertices(const std::uint8_t* data, std::size_t count, RasterVertex* out,
                  std::uint8_t* valid) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* vertex = data + i * kVertexBytes;
        valid[i] = SnapRasterVertex(ReadFloat(vertex), ReadFloat(vertex + 4), ReadFloat(vertex + 8),
                                    ReadWord(vertex + kVertexColorOffset),
                                    ReadFloat(vertex + kVertexTextureOffset),
                                    ReadFloat(vertex + kVertexTextureOffset + 4), out[i]);
    }
}

// One thread's run over the buffers: its own copy of the states, drawing only its band.
class StreamRunner {
public:
    StreamRunner(std::array<std::uint32_t, SoftwareDevice::kRenderStates> renderStates,
                 std::array<std::uint32_t, SoftwareDevice::kLightStates> lightStates,
                 const std::vector<const TextureImage*>& textures, const RasterTarget* target)
        : renderStates_(renderStates), lightStates_(lightStates), textures_(textures),
          target_(target) {}

    // Runs the instructions of a buffer of `vertexCount` vertices; false at the first one that
    // cannot be run. `snapped` and `valid` hold the buffer's vertices snapped, shared by every
    // thread.
    bool Run(const std::uint8_t* instructions, std::size_t length, std::uint32_t vertexCount,
             const RasterVertex* snapped, const std::uint8_t* valid) {
        snapped_ = snapped;
        snappedValid_ = valid;
        vertexCount_ = vertexCount;
        // No vertex is processed yet: none can be drawn.
        vertexArray_ = nullptr;
        validArray_ = nullptr;
        std::size_t at = 0;
        while (at + kInstructionHeaderBytes <= length) {
            const std::uint8_t opcode = instructions[at];
            const std::size_t itemSize = instructions[at + 1];
            const std::size_t count = ReadHalf(instructions + at + 2);
            const std::uint8_t* header = instructions + at;
            at += kInstructionHeaderBytes;
            if (opcode == kOpExit)
                return true;
            const std::size_t itemBytes = itemSize * count;
            if (itemBytes > length - at)
                return false;
            const std::uint8_t* items = instructions + at;
            at += itemBytes;
            if (!RunInstruction(opcode, itemSize, items, count))
                return false;
            if (sorter_ && !IsPrimitive(opcode))
                sorter_->CopyToAll(header, kInstructionHeaderBytes + itemBytes);
        }
        return false;
    }

    // Makes the runner sort the primitives it meets to the bands instead of drawing them.
    void SortInto(BandSorter* sorter) { sorter_ = sorter; }

    const std::array<std::uint32_t, SoftwareDevice::kRenderStates>& RenderStates() const {
        return renderStates_;
    }
    const std::array<std::uint32_t, SoftwareDevice::kLightStates>& LightStates() const {
        return lightStates_;
    }

private:
    bool RunInstruction(std::uint8_t opcode, std::size_t itemSize, const std::uint8_t* items,
                        std::size_t count) {
        switch (opcode) {
        case kOpStateRender:
            return itemSize == kStateItemBytes && SetStates(renderStates_, items, count);
        case kOpStateLight:
            return itemSize == kStateItemBytes && SetStates(lightStates_, items, count);
        case kOpProcessVertices:
            return itemSize == kProcessVerticesItemBytes && ProcessVertices(items, count);
        case kOpPoint:
            return itemSize == kPointItemBytes && Draw(items, count, &StreamRunner::DrawPoints);
        case kOpLine:
            return itemSize == kLineItemBytes && Draw(items, count, &StreamRunner::DrawLine);
        case kOpTriangle:
            return itemSize == kTriangleItemBytes &&
                   Draw(items, count, &StreamRunner::DrawTriangle);
        default:
            return false;
        }
    }

    bool ProcessVertices(const std::uint8_t* items, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* item = items + i * kProcessVerticesItemBytes;
            const std::size_t from = ReadHalf(item + 4), to = ReadHalf(item + 6);
            const std::size_t number = ReadWord(item + 8);
            if (from + number > vertexCount_ || to + number > vertexCount_)
                return false;
            if (from == 0 && to == 0 && number == vertexCount_) {
                // The whole buffer as it is: drawn straight from the shared vertices.
                vertexArray_ = snapped_;
                validArray_ = snappedValid_;
                continue;
            }
            if (!vertexArray_) {
                vertices_.assign(vertexCount_, RasterVertex{});
                valid_.assign(vertexCount_, 0);
                vertexArray_ = vertices_.data();
                validArray_ = valid_.data();
            } else if (vertexArray_ != vertices_.data()) {
                vertices_.assign(vertexArray_, vertexArray_ + vertexCount_);
                valid_.assign(validArray_, validArray_ + vertexCount_);
                vertexArray_ = vertices_.data();
                validArray_ = valid_.data();
            }
            for (std::size_t k = 0; k < number; ++k) {
                vertices_[to + k] = snapped_[from + k];
                valid_[to + k] = snappedValid_[from + k];
            }
        }
        return true;
    }

    static bool IsPrimitive(std::uint8_t opcode) {
        return opcode == kOpPoint || opcode == kOpLine || opcode == kOpTriangle;
    }

    bool Draw(const std::uint8_t* items, std::size_t count,
              void (StreamRunner::*draw)(const std::uint8_t*, const RasterState&)) {
        if (sorter_) {
            Sort(items, count, draw);
            return true;
        }
        if (!target_)
            return true;
        RasterState state;
        state.depthTest = renderStates_[kStateDepthEnable] != 0;
        state.depthWrite = renderStates_[kStateDepthWrite] != 0;
        const std::uint32_t handle = renderStates_[kStateTextureHandle];
        state.texture = handle != 0 && handle <= textures_.size() ? textures_[handle - 1] : nullptr;
        const std::size_t itemSize =
            draw == &StreamRunner::DrawTriangle ? kTriangleItemBytes : kLineItemBytes;
        for (std::size_t i = 0; i < count; ++i)
            (this->*draw)(items + i * itemSize, state);
        return true;
    }

    // Each primitive goes to the bands of the rows it can draw in; one with a vertex that
    // cannot be drawn goes nowhere, as it would draw nothing. A point item is a run of
    // vertices and goes to every band.
    void Sort(const std::uint8_t* items, std::size_t count,
              void (StreamRunner::*draw)(const std::uint8_t*, const RasterState&)) {
        constexpr RasterRows kEveryRow{0, std::numeric_limits<std::int64_t>::max()};
        if (draw == &StreamRunner::DrawPoints) {
            sorter_->BeginPrimitives(kOpPoint, kPointItemBytes);
            for (std::size_t i = 0; i < count; ++i)
                sorter_->AddPrimitive(items + i * kPointItemBytes, kEveryRow);
        } else if (draw == &StreamRunner::DrawLine) {
            sorter_->BeginPrimitives(kOpLine, kLineItemBytes);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* item = items + i * kLineItemBytes;
                const RasterVertex* a = Vertex(ReadHalf(item));
                const RasterVertex* b = Vertex(ReadHalf(item + 2));
                if (a && b)
                    sorter_->AddPrimitive(item, LineRows(*a, *b));
            }
        } else {
            sorter_->BeginPrimitives(kOpTriangle, kTriangleItemBytes);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* item = items + i * kTriangleItemBytes;
                const RasterVertex* a = Vertex(ReadHalf(item));
                const RasterVertex* b = Vertex(ReadHalf(item + 2));
                const RasterVertex* c = Vertex(ReadHalf(item + 4));
                if (a && b && c)
                    sorter_->AddPrimitive(item, TriangleRows(*a, *b, *c));
            }
        }
    }

    const RasterVertex* Vertex(std::uint32_t index) const {
        return index < vertexCount_ && validArray_ && validArray_[index] ? &vertexArray_[index]
                                                                         : nullptr;
    }

    void DrawPoints(const std::uint8_t* item, const RasterState& state) {
        const std::uint32_t number = ReadHalf(item), first = ReadHalf(item + 2);
        for (std::uint32_t k = 0; k < number; ++k)
            if (const RasterVertex* vertex = Vertex(first + k))
                RasterizePoint(*target_, state, *vertex);
    }

    void DrawLine(const std::uint8_t* item, const RasterState& state) {
        const RasterVertex* a = Vertex(ReadHalf(item));
        const RasterVertex* b = Vertex(ReadHalf(item + 2));
        if (a && b)
            RasterizeLine(*target_, state, *a, *b);
    }

    void DrawTriangle(const std::uint8_t* item, const RasterState& state) {
        const RasterVertex* a = Vertex(ReadHalf(item));
        const RasterVertex* b = Vertex(ReadHalf(item + 2));
        const RasterVertex* c = Vertex(ReadHalf(item + 4));
        if (a && b && c)
            RasterizeTriangle(*target_, state, *a, *b, *c);
    }

    std::array<std::uint32_t, SoftwareDevice::kRenderStates> renderStates_;
    std::array<std::uint32_t, SoftwareDevice::kLightStates> lightStates_;
    const std::vector<const TextureImage*>& textures_;
    const RasterTarget* target_;
    BandSorter* sorter_ = nullptr;
    const RasterVertex* snapped_ = nullptr;
    const std::uint8_t* snappedValid_ = nullptr;
    // The vertices drawn from: the shared ones, or this thread's copy when a process-vertices
    // item moved some.
    const RasterVertex* vertexArray_ = nullptr;
    const std::uint8_t* validArray_ = nullptr;
    std::size_t vertexCount_ = 0;
    std::vector<RasterVertex> vertices_;
    std::vector<std::uint8_t> valid_;
};

} // namespace

DeviceResult SoftwareDevice::Execute(const std::uint8_t* instructions, std::size_t length) {
    StreamRunner runner(renderStates_, lightStates_, textures_, nullptr);
    const bool ran = runner.Run(instructions, length, 0, nullptr, nullptr);
    renderStates_ = runner.RenderStates();
    lightStates_ = runner.LightStates();
    return ran ? kDeviceOk : kDeviceExecuteFailed;
}

namespace {

// The vertices lie before the instructions, and both inside the buffer.
bool LayoutFits(const ExecuteData& batch) {
    return batch.instructionOffset <= batch.size &&
           batch.instructionLength <= batch.size - batch.instructionOffset &&
           std::size_t{batch.vertexCount} * kVertexBytes <= batch.instructionOffset;
}

} // namespace

DeviceResult SoftwareDevice::ExecuteBatches(const std::vector<ExecuteData>& batches,
                                            SurfacePlane<std::uint32_t>& picture,
                                            SurfacePlane<float>* depth) {
    if (!picture.Exists())
        return kDeviceExecuteFailed;
    if (depth && (!depth->Exists() || depth->Width() != picture.Width() ||
                  depth->Height() != picture.Height()))
        depth = nullptr;
    // A list's run starts untextured: a texture another list selected may be gone, and must not
    // colour this one.
    renderStates_[kStateTextureHandle] = 0;
    const std::size_t bands =
        static_cast<std::size_t>(std::clamp(threads_, 1, std::max(1, picture.Height())));
    std::vector<RasterTarget> targets;
    for (std::size_t band = 0; band < bands; ++band) {
        const int height = picture.Height(), count = static_cast<int>(bands);
        const int index = static_cast<int>(band);
        targets.push_back({&picture, depth, height * index / count, height * (index + 1) / count});
    }
    std::vector<StreamRunner> runners;
    runners.reserve(targets.size());
    for (const RasterTarget& target : targets)
        runners.emplace_back(renderStates_, lightStates_, textures_, &target);
    // Every buffer's vertices are snapped once, the threads sharing the work, into storage the
    // device keeps from run to run.
    std::vector<std::size_t> firsts(batches.size() + 1, 0);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const bool fits = std::size_t{batches[i].vertexCount} * kVertexBytes <= batches[i].size;
        firsts[i + 1] = firsts[i] + (fits ? batches[i].vertexCount : 0);
    }
    snapped_.resize(firsts.back());
    snappedValid_.resize(firsts.back());
    auto snap = [&](std::size_t i) {
        SnapVertices(batches[i].data, firsts[i + 1] - firsts[i], snapped_.data() + firsts[i],
                     snappedValid_.data() + firsts[i]);
    };
    auto runBatch = [&](StreamRunner& runner, std::size_t i, const std::uint8_t* instructions,
                        std::size_t length) {
        return runner.Run(instructions, length, batches[i].vertexCount, snapped_.data() + firsts[i],
                          snappedValid_.data() + firsts[i]);
    };

    std::vector<char> ran(bands, 0);
    if (bands == 1) {
        bool ok = true;
        for (std::size_t i = 0; i < batches.size() && ok; ++i) {
            snap(i);
            ok = LayoutFits(batches[i]) &&
                 runBatch(runners[0], i, batches[i].data + batches[i].instructionOffset,
                          batches[i].instructionLength);
        }
        ran[0] = ok;
    } else {
        // Each thread snaps and sorts its share of the buffers into streams of its own, one per
        // band; then each band runs the streams of every buffer for it, in buffer order.
        std::vector<int> bandOfRow(static_cast<std::size_t>(picture.Height()));
        for (std::size_t band = 0; band < bands; ++band)
            std::fill(bandOfRow.begin() + targets[band].firstRow,
                      bandOfRow.begin() + targets[band].endRow, static_cast<int>(band));
        bandStores_.resize(bands);
        for (auto& stores : bandStores_) {
            stores.resize(bands);
            for (auto& store : stores)
                store.clear();
        }
        std::vector<BandSpan> spans(batches.size() * bands);
        auto sortShare = [&](std::size_t sorterIndex) {
            BandSorter sorter(&bandStores_[sorterIndex], bandOfRow);
            StreamRunner runner(renderStates_, lightStates_, textures_, nullptr);
            runner.SortInto(&sorter);
            for (std::size_t i = sorterIndex; i < batches.size(); i += bands) {
                snap(i);
                sorter.Start(LayoutFits(batches[i]) ? batches[i].instructionLength : 0);
                const bool sorted =
                    LayoutFits(batches[i]) &&
                    runBatch(runner, i, batches[i].data + batches[i].instructionOffset,
                             batches[i].instructionLength);
                sorter.Finish(sorted, &spans[i * bands]);
            }
        };
        auto runBand = [&](std::size_t band) {
            bool ok = true;
            for (std::size_t i = 0; i < batches.size() && ok; ++i) {
                const BandSpan& span = spans[i * bands + band];
                ok = runBatch(runners[band], i, bandStores_[i % bands][band].data() + span.offset,
                              span.length);
            }
            ran[band] = ok;
        };
        workers_.Run(bands, sortShare);
        workers_.Run(bands, runBand);
    }
    renderStates_ = runners[0].RenderStates();
    lightStates_ = runners[0].LightStates();
    return ran[0] ? kDeviceOk : kDeviceExecuteFailed;
}

std::uint32_t SoftwareDevice::TextureHandle(const TextureImage* texture) {
    const auto found = std::find(textures_.begin(), textures_.end(), texture);
    if (found != textures_.end())
        return static_cast<std::uint32_t>(found - textures_.begin()) + 1;
    textures_.push_back(texture);
    return static_cast<std::uint32_t>(textures_.size());
}

int SoftwareDevice::DefaultThreadCount() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

void SoftwareDevice::SetThreadCount(int count) {
    threads_ = std::clamp(count, 1, 64);
}

std::uint32_t SoftwareDevice::RenderState(std::uint32_t state) const {
    return state < kRenderStates ? renderStates_[state] : 0;
}

std::uint32_t SoftwareDevice::LightState(std::uint32_t state) const {
    return state < kLightStates ? lightStates_[state] : 0;
}
