// Running instruction streams: states, vertices and the primitives drawn by the rasteriser.
#include "display/SoftwareDevice.h"

#include "display/BandSorter.h"
#include "display/ExecuteFormat.h"
#include "display/Rasterizer.h"
#include "foundation/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Runs instruction buffers against a picture and an optional depth plane, split into horizontal
// bands that several threads draw. Each buffer's vertices are snapped first; a sorting
// StreamRunner then splits its instructions into one stream per band, and one drawing StreamRunner
// per band replays those streams with its own copy of the states. Preparing can start while a list
// still fills: BeginPreparing opens it, and ExecuteBatches or FinishPreparing ends it. Runs on one
// thread and small runs without a preparation skip the sorting and go through RunOneBand.
std::uint32_t ReadWord(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// The result is 32 bits wide so that sums of two such numbers, like first + k in DrawPoints, do
// not wrap at 65536.
std::uint32_t ReadHalf(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8;
}

// Goes through ReadWord so the value does not depend on the machine's byte order or on alignment;
// the copy then takes over the bits without breaking the aliasing rules.
float ReadFloat(const std::uint8_t* bytes) {
    const std::uint32_t word = ReadWord(bytes);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

// Each item is a state number followed by its value. Items apply in order, so the last one for a
// state wins; a number of N or above ends the call, with the items before it already applied.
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
        // A vertex that cannot be snapped keeps its place in the output, so the indices in the
        // instructions still match; its zero flag makes Vertex() refuse it later.
        valid[i] = SnapRasterVertex(
            ReadFloat(vertex), ReadFloat(vertex + 4), ReadFloat(vertex + 8),
            ReadWord(vertex + kVertexColorOffset), ReadFloat(vertex + kVertexTextureOffset),
            ReadFloat(vertex + kVertexTextureOffset + 4), ReadFloat(vertex + 12), out[i]);
    }
}

// Widens `into` by `bounds`; an empty rectangle widens nothing.
void WidenBounds(RasterBounds& into, const RasterBounds& bounds) {
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom)
        return;
    // An empty rectangle is replaced, not merged: uniting {0, 0, 0, 0} with {10, 10, 20, 20} would
    // give {0, 0, 20, 20} and claim pixels nothing touched.
    if (into.left >= into.right || into.top >= into.bottom) {
        into = bounds;
        return;
    }
    into = {std::min(into.left, bounds.left), std::min(into.top, bounds.top),
            std::max(into.right, bounds.right), std::max(into.bottom, bounds.bottom)};
}

// One thread's run over the buffers: its own copy of the states, drawing only its band.
class StreamRunner {
public:
    // The states are copied, so runners on different threads can change theirs independently. The
    // textures and the target are only referred to and must outlive the runner.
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
        // Every pass needs a whole header: the opcode, the item size and a 16-bit item count,
        // followed by size times count bytes of items.
        while (at + kInstructionHeaderBytes <= length) {
            const std::uint8_t opcode = instructions[at];
            const std::size_t itemSize = instructions[at + 1];
            const std::size_t count = ReadHalf(instructions + at + 2);
            const std::uint8_t* header = instructions + at;
            at += kInstructionHeaderBytes;
            // The exit is not handed to the sorter here; PrepareOnto calls the sorter's Finish
            // with the outcome of the run.
            if (opcode == kOpExit)
                return true;
            const std::size_t itemBytes = itemSize * count;
            // The subtraction cannot wrap, since the loop condition has made sure that the header
            // fits. Three items of 8 bytes need 24 bytes, so with 20 left the run fails before any
            // of them is read.
            if (itemBytes > length - at)
                return false;
            const std::uint8_t* items = instructions + at;
            at += itemBytes;
            if (!RunInstruction(opcode, itemSize, items, count))
                return false;
            // Each band's runner keeps its own states and vertex arrangement, so every band needs
            // these instructions, in their place among the primitives. The primitives themselves
            // have already gone to the sorter through Draw.
            if (sorter_ && !IsPrimitive(opcode))
                sorter_->CopyToAll(header, kInstructionHeaderBytes + itemBytes);
        }
        // Running out of bytes without meeting an exit instruction is a failure, and so is an
        // empty stream.
        return false;
    }

    // Makes the runner sort the primitives it meets to the bands instead of drawing them.
    void SortInto(BandSorter* sorter) { sorter_ = sorter; }

    // The device takes these back after a run, a failed one included, so states set before the
    // failing instruction persist.
    const std::array<std::uint32_t, SoftwareDevice::kRenderStates>& RenderStates() const {
        return renderStates_;
    }
    const std::array<std::uint32_t, SoftwareDevice::kLightStates>& LightStates() const {
        return lightStates_;
    }

private:
    // The item size is compared before any item is read, because the readers below use fixed
    // offsets within an item. An unknown opcode fails the run as well.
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

    // Places ranges of the snapped vertices where the primitives will look for them: from 0, to 2
    // and number 4 put vertices 0 to 3 at indices 2 to 5. Items build on each other within a
    // buffer; a range that leaves the buffer fails the run.
    bool ProcessVertices(const std::uint8_t* items, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* item = items + i * kProcessVerticesItemBytes;
            const std::size_t from = ReadHalf(item + 4), to = ReadHalf(item + 6);
            const std::size_t number = ReadWord(item + 8);
            // Both the source and the destination range must end inside the buffer: with 8
            // vertices, from 6 and number 3 reach 9 and are refused.
            if (from + number > vertexCount_ || to + number > vertexCount_)
                return false;
            if (from == 0 && to == 0 && number == vertexCount_) {
                // The whole buffer as it is: drawn straight from the shared vertices.
                vertexArray_ = snapped_;
                // This item covers every index, so nothing that earlier items placed has to be
                // kept.
                validArray_ = snappedValid_;
                continue;
            }
            // When the first item is a partial one, the runner's own arrays start with every
            // vertex marked as not drawable, so that indices outside the placed ranges draw
            // nothing.
            if (!vertexArray_) {
                vertices_.assign(vertexCount_, RasterVertex{});
                valid_.assign(vertexCount_, 0);
                vertexArray_ = vertices_.data();
                validArray_ = valid_.data();
            } else if (vertexArray_ != vertices_.data()) {
                // An earlier item selected the shared arrays, which other threads may be reading
                // for their bands. They are copied before this item changes anything, and the
                // drawing moves over to the copy.
                vertices_.assign(vertexArray_, vertexArray_ + vertexCount_);
                valid_.assign(validArray_, validArray_ + vertexCount_);
                vertexArray_ = vertices_.data();
                validArray_ = valid_.data();
            }
            // The source is the snapped buffer, not the runner's copy, so overlapping ranges and
            // earlier placements do not change what is read.
            for (std::size_t k = 0; k < number; ++k) {
                vertices_[to + k] = snapped_[from + k];
                valid_[to + k] = snappedValid_[from + k];
            }
        }
        return true;
    }

    // Run uses this to decide which instructions are copied to every band, so a new drawing opcode
    // has to be listed here too, or a sorting run would both sort and copy it.
    static bool IsPrimitive(std::uint8_t opcode) {
        return opcode == kOpPoint || opcode == kOpLine || opcode == kOpTriangle;
    }

    // The shared path of the three drawing opcodes. A sorter takes precedence over drawing; with
    // neither a sorter nor a target the items are accepted unread. The result is true in each
    // case, so a bad vertex index loses a primitive but does not fail the run.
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
        // Handles count from 1, as TextureHandle gives them out: handle 1 is textures_[0]. Zero
        // and a handle past the end both draw untextured.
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
        // The range ends at the largest row number there is, so it overlaps every band whatever
        // the height of the picture.
        constexpr RasterRows kEveryRow{0, std::numeric_limits<std::int64_t>::max()};
        if (draw == &StreamRunner::DrawPoints) {
            sorter_->BeginPrimitives(kOpPoint, kPointItemBytes);
            for (std::size_t i = 0; i < count; ++i)
                sorter_->AddPrimitive(items + i * kPointItemBytes, kEveryRow);
        } else if (draw == &StreamRunner::DrawLine) {
            sorter_->BeginPrimitives(kOpLine, kLineItemBytes);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* item = items + i * kLineItemBytes;
                // The lookup sees the vertices as the stream has arranged them up to this
                // instruction, which is the arrangement the band's runner will have when it
                // reaches the copied item.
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

    // Returns null for an index outside the buffer, for any index before a process-vertices item
    // has run, and for a vertex that could not be snapped. Callers treat the three alike and skip
    // what they were about to draw.
    const RasterVertex* Vertex(std::uint32_t index) const {
        return index < vertexCount_ && validArray_ && validArray_[index] ? &vertexArray_[index]
                                                                         : nullptr;
    }

    // An item is a count and a first index: 3 and 10 draw vertices 10, 11 and 12. A vertex that
    // cannot be drawn is skipped on its own and the rest of the run goes on.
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

    // One corner that cannot be drawn drops the whole triangle, the same test Sort applies before
    // passing it to a band.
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
    // Null in runners that only sort or only follow the states.
    const RasterTarget* target_;
    // While this is set, primitives are sorted and not drawn, even if there is a target.
    BandSorter* sorter_ = nullptr;
    // The snapped vertices of the current buffer, shared with other threads and therefore only
    // read.
    const RasterVertex* snapped_ = nullptr;
    const std::uint8_t* snappedValid_ = nullptr;
    // The vertices drawn from: the shared ones, or this thread's copy when a process-vertices
    // item moved some.
    const RasterVertex* vertexArray_ = nullptr;
    // Set and cleared together with vertexArray_, so testing this one for null covers both.
    const std::uint8_t* validArray_ = nullptr;
    std::size_t vertexCount_ = 0;
    // Storage for rearranged vertices. It stays allocated between the buffers of a run, but Run
    // clears the pointers to it, so no buffer sees the arrangement of the one before.
    std::vector<RasterVertex> vertices_;
    std::vector<std::uint8_t> valid_;
};

} // namespace

// Runs a stream that has no vertices and no target, so only its state changes have an effect.
// Primitives are accepted and draw nothing, while a process-vertices item that asks for at least
// one vertex fails.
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
    // The offset is checked first so that the subtraction after it cannot wrap. With size 1000 and
    // offset 600, a length of 500 is refused because only 400 bytes remain.
    return batch.instructionOffset <= batch.size &&
           batch.instructionLength <= batch.size - batch.instructionOffset &&
           std::size_t{batch.vertexCount} * kVertexBytes <= batch.instructionOffset;
}

// Sorting reads no state and no texture: the threads that sort while a list fills must not
// read what the device's own thread may be changing.
const std::array<std::uint32_t, SoftwareDevice::kRenderStates> kSortRenderStates{};
const std::array<std::uint32_t, SoftwareDevice::kLightStates> kSortLightStates{};
const std::vector<const TextureImage*> kSortTextures;

// ExecuteBatches compares this total with bandedRunVertices_. A buffer counts as often as it
// appears in the list.
std::size_t VertexCount(const std::vector<ExecuteData>& batches) {
    std::size_t count = 0;
    for (const ExecuteData& batch : batches)
        count += batch.vertexCount;
    return count;
}

// Threads that prepare buffers while a list fills, besides the filling one: one keeps up with the
// filling, and more would only take turns on the processors with the thread that fills. The
// others sleep until their bands are drawn.
constexpr std::size_t kPreparingThreads = 1;

} // namespace

// The workers' function uses this device and its stores, so no thread may still be preparing when
// the members are destroyed.
SoftwareDevice::~SoftwareDevice() {
    FinishPreparing();
}

// Ends a preparation that no run continues. This thread helps with the buffers still queued, then
// hands over an empty drawing function so that the workers held in RunThen can return; without it
// the wait at the end would not finish. What was prepared stays in preparation_ and the stores,
// where a later run can still use it.
void SoftwareDevice::FinishPreparing() {
    if (!preparing_)
        return;
    preparing_ = false;
    BufferPreparation& preparation = *preparation_;
    preparation.Close();
    // The calling thread takes part as thread 0 and so fills stores_[0], which no worker writes
    // to.
    preparation.Work(0, [&](std::size_t thread, const ExecuteData& buffer) {
        return PrepareBuffer(thread, buffer, preparation.BandOfRow());
    });
    preparation.Then(nullptr);
    workers_.Wait();
}

// Clearing keeps the allocated memory for the next list. Positions into the store handed out
// earlier mean nothing after this.
void PreparedStore::Reset(std::size_t bandCount) {
    snapped.clear();
    valid.clear();
    spans.clear();
    bands.resize(bandCount);
    for (BandStream& stream : bands)
        stream.clear();
}

// There are as many threads as bands, so one number serves both as the count of stores and as the
// count of streams in each. No thread may be preparing during the call, and earlier PreparedBuffer
// entries become useless.
void SoftwareDevice::ResetStores(std::size_t bands) {
    stores_.resize(bands);
    for (PreparedStore& store : stores_)
        store.Reset(bands);
}

// The band count follows the same formula as in ExecuteBatches, so that the preparation fits the
// run it is made for: 8 threads and 5 rows give 5 bands. With one thread or a single row there is
// nothing to split, and the result is null.
std::shared_ptr<BufferPreparation> SoftwareDevice::BeginPreparing(int height) {
    const std::size_t bands =
        static_cast<std::size_t>(std::clamp(threads_, 1, std::max(1, height)));
    if (bands < 2)
        return nullptr;
    // The workers of an earlier preparation must be done before the stores they write to are
    // emptied and the workers are started again.
    FinishPreparing();
    preparation_ = std::make_shared<BufferPreparation>(bands, height);
    ResetStores(bands);
    preparing_ = true;
    // The workers get a plain pointer, which is enough because preparation_ holds the object and
    // is replaced only after the workers have been waited for.
    workers_.Start(bands, [this, preparation = preparation_.get()](std::size_t thread) {
        if (thread <= kPreparingThreads)
            preparation->Work(thread, [&](std::size_t worker, const ExecuteData& buffer) {
                return PrepareBuffer(worker, buffer, preparation->BandOfRow());
            });
        // Every thread arrives here, whether it prepared buffers or not, and stays until the run
        // gives it bands to draw or FinishPreparing lets it go.
        preparation->RunThen(thread);
    });
    return preparation_;
}

namespace {

// Where a buffer prepared onto the end of a store begins there.
struct PreparedAt {
    // Positions and not pointers, since preparing another buffer onto the same store can move its
    // memory.
    std::size_t firstVertex;
    std::size_t firstSpan;
};

// Appends the snapped vertices of a buffer and its sorted instructions to a store, and returns
// where its part begins.
PreparedAt PrepareOnto(PreparedStore& store, const ExecuteData& buffer,
                       const std::vector<int>& bandOfRow) {
    // A buffer whose layout does not fit adds no vertices and is not run, yet it gets its spans
    // below, so that the drawing loop can index every buffer in the same way.
    const bool fits = LayoutFits(buffer);
    const std::size_t count = fits ? buffer.vertexCount : 0;
    const std::size_t firstVertex = store.snapped.size();
    store.snapped.resize(firstVertex + count);
    store.valid.resize(firstVertex + count);
    SnapVertices(buffer.data, count, store.snapped.data() + firstVertex,
                 store.valid.data() + firstVertex);
    // Each buffer takes one span per band. With 4 bands and two buffers already in the store, the
    // new spans start at 8, and that of band 2 is at 10.
    const std::size_t firstSpan = store.spans.size();
    store.spans.resize(firstSpan + store.bands.size());
    BandSorter sorter(&store.bands, bandOfRow);
    StreamRunner runner(kSortRenderStates, kSortLightStates, kSortTextures, nullptr);
    runner.SortInto(&sorter);
    sorter.Start(fits ? buffer.instructionLength : 0);
    const bool sorted =
        fits && runner.Run(buffer.data + buffer.instructionOffset, buffer.instructionLength,
                           buffer.vertexCount, store.snapped.data() + firstVertex,
                           store.valid.data() + firstVertex);
    sorter.Finish(sorted, store.spans.data() + firstSpan);
    return {firstVertex, firstSpan};
}

} // namespace

// The thread number selects the store, so calls running at the same time must pass different
// numbers. The number goes into the result, because it is needed to find the vertices again.
PreparedBuffer SoftwareDevice::PrepareBuffer(std::size_t thread, const ExecuteData& buffer,
                                             const std::vector<int>& bandOfRow) {
    const PreparedAt at = PrepareOnto(stores_[thread], buffer, bandOfRow);
    return {buffer, thread, at.firstVertex, at.firstSpan};
}

// The store belongs to this one buffer, so its vertices and spans begin at 0, which is what
// ExecuteBatches assumes for kept buffers. The caller must set kept.bands beforehand. The bounds
// are stored as well, sparing later runs a pass over the vertices.
void SoftwareDevice::PrepareKept(KeptPreparation& kept, const ExecuteData& buffer,
                                 const std::vector<int>& bandOfRow) {
    kept.store.Reset(kept.bands);
    PrepareOnto(kept.store, buffer, bandOfRow);
    kept.bounds = VertexPixelBounds(kept.store.snapped.data(), kept.store.valid.data(),
                                    kept.store.snapped.size());
}

RasterTarget SoftwareDevice::ClippedTarget(SurfacePlane<std::uint32_t>& picture,
                                           SurfacePlane<float>* depth, int first, int end) const {
    RasterTarget target{&picture, depth, first, end};
    if (clip_) {
        // Each end is clamped from the start already found, so it cannot fall before it. For rows
        // 100 to 200, a clip of 150 to 300 leaves 150 to 200, and a clip of 250 to 300 leaves the
        // empty range 200 to 200.
        target.firstRow = static_cast<int>(std::clamp<std::int64_t>(clip_->top, first, end));
        target.endRow =
            static_cast<int>(std::clamp<std::int64_t>(clip_->bottom, target.firstRow, end));
        target.firstColumn =
            static_cast<int>(std::clamp<std::int64_t>(clip_->left, 0, picture.Width()));
        target.endColumn = static_cast<int>(
            std::clamp<std::int64_t>(clip_->right, target.firstColumn, picture.Width()));
    }
    return target;
}

// Draws everything on the calling thread, snapping each buffer just before it runs. The first
// buffer that fails ends the run; what was drawn until then stays in the picture.
DeviceResult SoftwareDevice::RunOneBand(const std::vector<ExecuteData>& batches,
                                        const RasterTarget& target, RasterBounds* drawn) {
    // A store of its own, used for one buffer at a time: what a preparation made is kept.
    PreparedStore& store = oneBandStore_;
    // One runner serves all the buffers, so a state set in one still holds in the next.
    StreamRunner runner(renderStates_, lightStates_, textures_, &target);
    bool ok = true;
    for (std::size_t i = 0; i < batches.size() && ok; ++i) {
        const ExecuteData& batch = batches[i];
        const bool fits = LayoutFits(batch);
        const std::size_t count = fits ? batch.vertexCount : 0;
        store.snapped.resize(count);
        store.valid.resize(count);
        SnapVertices(batch.data, count, store.snapped.data(), store.valid.data());
        // The bounds take in every drawable vertex of the buffer, whether or not a primitive uses
        // it, so they can be larger than what is really drawn.
        if (drawn)
            WidenBounds(*drawn, VertexPixelBounds(store.snapped.data(), store.valid.data(), count));
        ok = fits && runner.Run(batch.data + batch.instructionOffset, batch.instructionLength,
                                batch.vertexCount, store.snapped.data(), store.valid.data());
    }
    renderStates_ = runner.RenderStates();
    lightStates_ = runner.LightStates();
    return ok ? kDeviceOk : kDeviceExecuteFailed;
}

// Draws the buffers in list order. The banded path finds or makes the preparation of each buffer,
// lets the threads replay the band streams and takes the final states from one band. Every way out
// either finishes a preparation under way or waits for its threads, so none is left running on
// return.
DeviceResult SoftwareDevice::ExecuteBatches(const std::vector<ExecuteData>& batches,
                                            SurfacePlane<std::uint32_t>& picture,
                                            SurfacePlane<float>* depth,
                                            BufferPreparation* preparation, RasterBounds* drawn) {
    if (!picture.Exists()) {
        FinishPreparing();
        return kDeviceExecuteFailed;
    }
    // A depth plane that does not match the picture is left out and the run goes on without it; it
    // does not fail.
    if (depth && (!depth->Exists() || depth->Width() != picture.Width() ||
                  depth->Height() != picture.Height()))
        depth = nullptr;
    // A list's run starts untextured: a texture another list selected may be gone, and must not
    // colour this one.
    renderStates_[kStateTextureHandle] = 0;
    const int height = picture.Height();
    const std::size_t bands =
        static_cast<std::size_t>(std::clamp(threads_, 1, std::max(1, height)));
    if (bands == 1) {
        FinishPreparing();
        // A preparation made for more bands no longer fits this run.
        preparation_.reset();
        return RunOneBand(batches, ClippedTarget(picture, depth, 0, height), drawn);
    }
    // For few vertices the calling thread does the work alone. A list that comes with a
    // preparation goes to the bands whatever its size.
    if (!preparation && VertexCount(batches) < bandedRunVertices_) {
        FinishPreparing();
        return RunOneBand(batches, ClippedTarget(picture, depth, 0, height), drawn);
    }

    // The list's own preparation under way: its threads go straight on to drawing their bands.
    const bool continuing =
        preparing_ && preparation == preparation_.get() && preparation->Fits(bands, height);
    if (continuing) {
        // The flag is cleared without waiting for the workers: they are kept for the drawing, and
        // the wait comes at the end of this run.
        preparing_ = false;
        preparation->Close();
        preparation->Work(0, [&](std::size_t thread, const ExecuteData& buffer) {
            return PrepareBuffer(thread, buffer, preparation->BandOfRow());
        });
        // A worker may still be busy with the last buffer it took, and the list of prepared
        // buffers and the stores are read from here on.
        preparation->WaitIdle();
    } else {
        FinishPreparing();
    }
    // A finished preparation is still used if it is the device's latest and was made for this band
    // count and height. Otherwise the run starts from empty stores, and the buffers without a kept
    // preparation are prepared below.
    if (!preparation || preparation != preparation_.get() || !preparation->Fits(bands, height)) {
        preparation_ = std::make_shared<BufferPreparation>(bands, height);
        ResetStores(bands);
    }
    std::vector<PreparedBuffer>& prepared = preparation_->Prepared();
    // Each buffer's preparation, found by its data; those not prepared are prepared now, the
    // threads sharing them.
    std::vector<std::size_t> byData(prepared.size());
    for (std::size_t k = 0; k < byData.size(); ++k)
        byData[k] = k;
    // Only the indices are sorted, and the entries stay in place. The addresses belong to separate
    // buffers, for which std::less guarantees an order and the plain operator does not.
    std::sort(byData.begin(), byData.end(), [&](std::size_t a, std::size_t b) {
        return std::less<>()(prepared[a].buffer.data, prepared[b].buffer.data);
    });
    // What each buffer is drawn from: the store that holds it prepared, and where.
    struct BandSource {
        // For a kept buffer only the store is filled in, as its part begins at 0 in both respects.
        const PreparedStore* store = nullptr;
        PreparedAt at{0, 0};
    };
    std::vector<BandSource> sources(batches.size());
    // Buffers to prepare into the threads' stores, and buffers whose kept preparation is made
    // anew (each once, however often it runs).
    std::vector<std::size_t> missing, keptMissing;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        if (KeptPreparation* kept = batches[i].kept) {
            if (!kept->Fits(bands, height)) {
                // Written before the preparing starts: PrepareKept reads the band count, and a
                // later batch with the same kept preparation then passes the test above and is not
                // queued twice.
                kept->bands = bands;
                kept->height = height;
                keptMissing.push_back(i);
            }
            sources[i].store = &kept->store;
            continue;
        }
        const auto found = std::lower_bound(byData.begin(), byData.end(), batches[i].data,
                                            [&](std::size_t k, const std::uint8_t* data) {
                                                return std::less<>()(prepared[k].buffer.data, data);
                                            });
        // An equal address is not enough, since the same memory may be run with another layout. An
        // entry that differs sends the batch to be prepared again.
        if (found != byData.end() && prepared[*found].buffer == batches[i]) {
            const PreparedBuffer& buffer = prepared[*found];
            sources[i] = {&stores_[buffer.store], {buffer.firstVertex, buffer.firstSpan}};
        } else {
            missing.push_back(i);
        }
    }
    if (!missing.empty() || !keptMissing.empty()) {
        std::vector<PreparedBuffer> made(missing.size());
        const std::vector<int>& bandOfRow = preparation_->BandOfRow();
        // The threads of a preparation under way wait for their bands.
        const std::size_t sharing = continuing ? 1 : bands;
        const std::size_t count = missing.size() + keptMissing.size();
        workers_.Run(sharing, [&](std::size_t thread) {
            // Work is dealt out in steps, the missing buffers first and the kept ones after them.
            // With 4 threads and 10 buffers, thread 1 takes 1, 5 and 9; with 6 missing and 2 kept,
            // number 7 is keptMissing[1].
            for (std::size_t k = thread; k < count; k += sharing) {
                if (k < missing.size()) {
                    made[k] = PrepareBuffer(thread, batches[missing[k]], bandOfRow);
                } else {
                    const ExecuteData& buffer = batches[keptMissing[k - missing.size()]];
                    PrepareKept(*buffer.kept, buffer, bandOfRow);
                }
            }
        });
        // Done on this thread after all have finished, because the list of prepared buffers is
        // shared. Adding the new entries lets a later run with the same preparation find them.
        for (std::size_t k = 0; k < missing.size(); ++k) {
            sources[missing[k]] = {&stores_[made[k].store],
                                   {made[k].firstVertex, made[k].firstSpan}};
            prepared.push_back(made[k]);
        }
    }

    if (drawn) {
        for (std::size_t i = 0; i < batches.size(); ++i) {
            if (const KeptPreparation* kept = batches[i].kept) {
                WidenBounds(*drawn, kept->bounds);
                continue;
            }
            const PreparedStore& store = *sources[i].store;
            const std::size_t first = sources[i].at.firstVertex;
            // A buffer that did not fit added no vertices, so its count must be 0 here, or the
            // vertices of its neighbours in the store would be read.
            WidenBounds(*drawn,
                        VertexPixelBounds(store.snapped.data() + first, store.valid.data() + first,
                                          LayoutFits(batches[i]) ? batches[i].vertexCount : 0));
        }
    }

    std::vector<RasterTarget> targets;
    // Each band ends at the row where the next begins, so no row is drawn twice or left out.
    for (std::size_t band = 0; band < bands; ++band)
        targets.push_back(ClippedTarget(picture, depth, BandFirstRow(height, band, bands),
                                        BandFirstRow(height, band + 1, bands)));
    // A band with no row inside the clip is not run; the first that is run answers for the
    // run and its states (band 0, drawing nothing, when none is).
    std::vector<char> runs(bands, 0);
    // The value `bands` stands for none found yet, as it is no band's number.
    std::size_t answering = bands;
    for (std::size_t band = 0; band < bands; ++band) {
        runs[band] = targets[band].firstRow < targets[band].endRow &&
                     targets[band].firstColumn < targets[band].endColumn;
        if (runs[band] && answering == bands)
            answering = band;
    }
    // One band has to run even when nothing is visible, because the state changes and the success
    // of the streams are known only by running them.
    if (answering == bands) {
        answering = 0;
        runs[0] = 1;
    }
    std::vector<StreamRunner> runners;
    runners.reserve(targets.size());
    // Each runner keeps a pointer to its target, so the vector of targets must not grow from here
    // on.
    for (const RasterTarget& target : targets)
        runners.emplace_back(renderStates_, lightStates_, textures_, &target);
    // Elements of char can be written by different threads at once; a vector of bool may pack
    // several bands into one byte.
    std::vector<char> ran(bands, 0);
    // Each thread draws the bands that no thread has taken yet, so that a thread that starts late
    // (its processor busy with another) does not hold up the run: the others draw its band. A
    // band's runner and result are used by the thread that took it alone, and reach this thread
    // through the workers' hand-over when every thread is done.
    std::atomic<std::size_t> nextBand{0};
    const std::function<void(std::size_t)> runBands = [&](std::size_t) {
        // Each number goes to one thread only. With 4 bands, 0 to 3 are handed out once each, and
        // a thread that gets 4 or more stops.
        for (std::size_t band = nextBand.fetch_add(1, std::memory_order_relaxed); band < bands;
             band = nextBand.fetch_add(1, std::memory_order_relaxed)) {
            if (!runs[band])
                continue;
            bool ok = true;
            for (std::size_t i = 0; i < batches.size() && ok; ++i) {
                const PreparedStore& store = *sources[i].store;
                const PreparedAt& at = sources[i].at;
                const BandSpan& span = store.spans[at.firstSpan + band];
                // The vertex count is the whole buffer's, as the sorted primitives still carry the
                // indices they had there.
                ok = runners[band].Run(
                    store.bands[band].data() + span.offset, span.length, batches[i].vertexCount,
                    store.snapped.data() + at.firstVertex, store.valid.data() + at.firstVertex);
            }
            ran[band] = ok;
        }
    };
    if (continuing) {
        // The waiting workers receive the drawing function while this thread draws along with
        // them. The wait may not be left out: the function refers to local variables of this call.
        preparation_->Then(runBands);
        runBands(0);
        workers_.Wait();
    } else {
        workers_.Run(bands, runBands);
    }
    // State instructions were copied to every band, so the bands end with the same states and one
    // of them can speak for all.
    renderStates_ = runners[answering].RenderStates();
    lightStates_ = runners[answering].LightStates();
    return ran[answering] ? kDeviceOk : kDeviceExecuteFailed;
}

// The handle is the position in textures_ plus one, which keeps 0 free for untextured drawing.
// Asking again for the same texture gives the same handle.
std::uint32_t SoftwareDevice::TextureHandle(const TextureImage* texture) {
    const auto found = std::find(textures_.begin(), textures_.end(), texture);
    if (found != textures_.end())
        return static_cast<std::uint32_t>(found - textures_.begin()) + 1;
    textures_.push_back(texture);
    return static_cast<std::uint32_t>(textures_.size());
}

int SoftwareDevice::DefaultThreadCount() {
    // A process held to a few of the machine's cores would only make its bands wait for each
    // other with a thread per core.
    return std::clamp(UsableProcessorCount(), 1, 8);
}

// Applies to runs without a preparation. With 0 no run counts as small, and only the thread count
// and the height decide about bands.
void SoftwareDevice::SetBandedRunVertices(std::size_t count) {
    bandedRunVertices_ = count;
}

// A count of 0 becomes 1 and 100 becomes 64. A run may use fewer, since it has no more bands than
// the picture has rows.
void SoftwareDevice::SetThreadCount(int count) {
    threads_ = std::clamp(count, 1, 64);
}

// A number outside the table reads as 0, whereas setting it through an instruction stream fails
// the run.
std::uint32_t SoftwareDevice::RenderState(std::uint32_t state) const {
    return state < kRenderStates ? renderStates_[state] : 0;
}

std::uint32_t SoftwareDevice::LightState(std::uint32_t state) const {
    return state < kLightStates ? lightStates_[state] : 0;
}
