// Running instruction streams: states, vertices and the primitives drawn by the rasteriser.
#include "display/SoftwareDevice.h"

#include "display/ExecuteFormat.h"
#include "display/Rasterizer.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

    // False at the first instruction that cannot be run.
    // `snapped` and `valid` hold the buffer's vertices snapped, shared by every thread.
    bool Run(const std::uint8_t* data, std::size_t size, std::uint32_t vertexCount,
             std::size_t start, std::size_t length, const RasterVertex* snapped,
             const std::uint8_t* valid) {
        if (start > size || length > size - start ||
            static_cast<std::size_t>(vertexCount) * kVertexBytes > start)
            return false;
        snapped_ = snapped;
        snappedValid_ = valid;
        vertexCount_ = vertexCount;
        vertices_.assign(vertexCount, RasterVertex{});
        valid_.assign(vertexCount, 0);
        vertexArray_ = vertices_.data();
        validArray_ = valid_.data();
        const std::uint8_t* instructions = data + start;
        std::size_t at = 0;
        while (at + kInstructionHeaderBytes <= length) {
            const std::uint8_t opcode = instructions[at];
            const std::size_t itemSize = instructions[at + 1];
            const std::size_t count = ReadHalf(instructions + at + 2);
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
        }
        return false;
    }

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
            if (vertexArray_ != vertices_.data()) {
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

    bool Draw(const std::uint8_t* items, std::size_t count,
              void (StreamRunner::*draw)(const std::uint8_t*, const RasterState&)) {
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

    const RasterVertex* Vertex(std::uint32_t index) const {
        return index < vertexCount_ && validArray_[index] ? &vertexArray_[index] : nullptr;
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
    const bool ran = runner.Run(instructions, length, 0, 0, length, nullptr, nullptr);
    renderStates_ = runner.RenderStates();
    lightStates_ = runner.LightStates();
    return ran ? kDeviceOk : kDeviceExecuteFailed;
}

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
    const int bands = std::clamp(threads_, 1, std::max(1, picture.Height()));
    std::vector<RasterTarget> targets;
    for (int band = 0; band < bands; ++band)
        targets.push_back({&picture, depth, picture.Height() * band / bands,
                           picture.Height() * (band + 1) / bands});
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
    auto snapShare = [&](std::size_t band) {
        for (std::size_t i = band; i < batches.size(); i += targets.size())
            SnapVertices(batches[i].data, firsts[i + 1] - firsts[i], snapped_.data() + firsts[i],
                         snappedValid_.data() + firsts[i]);
    };
    std::vector<char> ran(targets.size(), 0);
    auto runBand = [&](std::size_t band) {
        bool ok = true;
        for (std::size_t i = 0; i < batches.size() && ok; ++i)
            ok = runners[band].Run(batches[i].data, batches[i].size, batches[i].vertexCount,
                                   batches[i].instructionOffset, batches[i].instructionLength,
                                   snapped_.data() + firsts[i], snappedValid_.data() + firsts[i]);
        ran[band] = ok;
    };
    for (const auto& step :
         {std::function<void(std::size_t)>(snapShare), std::function<void(std::size_t)>(runBand)}) {
        std::vector<std::thread> workers;
        for (std::size_t band = 1; band < targets.size(); ++band)
            workers.emplace_back(step, band);
        step(0);
        for (std::thread& worker : workers)
            worker.join();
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
