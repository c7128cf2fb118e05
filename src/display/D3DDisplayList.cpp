// Writing the display list's vertices and instructions into the execute buffers of its nodes.
#include "display/D3DDisplayList.h"

#include "display/D3DGABuffer.h"
#include "display/D3DGATexture.h"
#include "display/ExecuteBufferPool.h"
#include "display/ExecuteFormat.h"
#include "display/Rasterizer.h"
#include "display/ShadeTriangle.h"
#include "foundation/ViewProjection.h"
#include "materials/SurfaceAttributes.h"
#include "render/RenderInfo.h"
#include "render/ShadeContext.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Records vertices and drawing instructions into byte buffers held by a chain of nodes, each
// buffer with its vertices at the front and its instructions behind. Begin calls open a run of
// lines, triangles or points; the Add calls append vertices and items and patch counts already
// written. When a node runs out of room it is ended and a new one heads the chain; the run must
// then be opened again, since vertex indices count from the start of their own node. End closes
// the current node, and Execute sends the closed ones to the device.
constexpr std::uint32_t kPointFirstPending = 0x1;
// Room kept after a primitive: its run opened again in a new node (header and item) and the
// exit; EnsureRoom keeps this much.
constexpr int kReopenBytes = kInstructionHeaderBytes + kTriangleItemBytes;
constexpr int kStateBlockBytes = kInstructionHeaderBytes + 3 * kStateItemBytes;

// Buffers are little-endian whatever the machine.
void Put16(std::uint8_t* at, std::uint32_t value) {
    // Only the low 16 bits are kept, so a vertex index or count above 65535 would wrap; 0x1234 is
    // stored as 0x34, 0x12.
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, 4);
    } else {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void PutFloat(std::uint8_t* at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(at, bits);
}

std::uint32_t Get16(const std::uint8_t* at) {
    return at[0] | std::uint32_t{at[1]} << 8;
}

// Truncation toward zero held inside the range the dirty rectangle keeps.
int PixelOf(float value) {
    // The negated test also catches NaN, which ends up at the low limit; converting NaN or an
    // out-of-range float to int would be undefined.
    if (!(value > -1.0e9f))
        return -1000000000;
    if (!(value < 1.0e9f))
        return 1000000000;
    return static_cast<int>(value);
}

D3DGABuffer* DeviceBufferOf(RenderInfo* view) {
    if (!view)
        return nullptr;
    auto* buffer = dynamic_cast<D3DGABuffer*>(view->renderBuffer);
    return buffer && buffer->Device() ? buffer : nullptr;
}

} // namespace

// Instructions begin right behind room for nodeCapacity vertices. Both instruction fields are
// offsets from the start of the buffer.
D3DDisplayListNode::D3DDisplayListNode(int nodeCapacity, int mode)
    : DisplayListNode(mode), capacity(nodeCapacity), instructionStart(kVertexBytes * nodeCapacity),
      instructionWrite(kVertexBytes * nodeCapacity) {}

D3DDisplayListNode::~D3DDisplayListNode() {
    // A node never ended may have written anywhere up to its counts.
    const std::size_t vertexEnd = static_cast<std::size_t>(vertexCount) * kVertexBytes;
    const std::size_t instructionEnd = static_cast<std::size_t>(instructionWrite);
    // The larger of each pair is handed on: bytes from an earlier list may reach further than this
    // node's own writes, and the next user must know how far to clear.
    GiveBackExecuteBuffer({std::move(buffer), std::max(dirtyVertexEnd, vertexEnd),
                           std::max(dirtyInstructionEnd, instructionEnd)});
}

D3DDisplayList::D3DDisplayList(RenderInfo* view, int vertexMode)
    : DisplayList(view), vertexMode_(vertexMode) {
    currentNode = firstNode = NewNode(firstNode, view, capacity, vertexMode);
    BeginBatch();
    BeginProcessVertices();
}

// End submits nodes by the address of their buffers, so the preparation is abandoned here, before
// the members and the base class are destroyed.
D3DDisplayList::~D3DDisplayList() {
    if (preparation_)
        preparation_->Abandon();
}

// Puts the new node in front of head, so a chain runs from the newest node to the oldest. Without
// a device the node gets no buffer and is not locked; locked means open for writing.
DisplayListNode* D3DDisplayList::NewNode(DisplayListNode* head, RenderInfo* view, int nodeCapacity,
                                         int vertexMode) {
    auto* node = new D3DDisplayListNode(nodeCapacity, vertexMode);
    node->next = head;
    if (DeviceBufferOf(view)) {
        KeptExecuteBuffer kept =
            TakeExecuteBuffer(static_cast<std::size_t>(ExecuteBufferBytes(nodeCapacity)),
                              static_cast<std::size_t>(node->instructionStart));
        node->buffer = std::move(kept.bytes);
        node->dirtyVertexEnd = kept.dirtyVertexEnd;
        node->dirtyInstructionEnd = kept.dirtyInstructionEnd;
        node->locked = true;
    }
    return node;
}

bool D3DDisplayList::InstructionsFit(int bytes) const {
    const D3DDisplayListNode* node = CurrentNode();
    // One header more than asked is reserved, so End can add the exit without a check. With
    // four-byte headers, 8 bytes at offset 1000 need a buffer of 1012. An empty buffer never has
    // room, which is why callers also look at locked.
    return node->instructionWrite + bytes + kInstructionHeaderBytes <=
           static_cast<int>(node->buffer.size());
}

// Writes only the header, after checking that the itemBytes behind it fit too; the caller stores
// the items and moves instructionWrite past them. On false nothing has been written.
bool D3DDisplayList::WriteHeader(std::uint8_t opcode, int itemSize, int count, int itemBytes) {
    D3DDisplayListNode* node = CurrentNode();
    if (!node->locked || !InstructionsFit(kInstructionHeaderBytes + itemBytes))
        return false;
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    at[0] = opcode;
    at[1] = static_cast<std::uint8_t>(itemSize);
    Put16(at + 2, static_cast<std::uint32_t>(count));
    node->openCountAt = node->instructionWrite + 2;
    node->instructionWrite += kInstructionHeaderBytes;
    return true;
}

void D3DDisplayList::BeginBatch() {
    D3DDisplayListNode* node = CurrentNode();
    if (!WriteHeader(kOpStateRender, kStateItemBytes, 3, 3 * kStateItemBytes))
        return;
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    const std::uint32_t states[3][2] = {
        {kStateDepthEnable, 1}, {kStateDepthWrite, 1}, {kStateDepthFunction, kCompareLessEqual}};
    for (const auto& state : states) {
        Put32(at, state[0]);
        Put32(at + 4, state[1]);
        at += kStateItemBytes;
    }
    node->instructionWrite += 3 * kStateItemBytes;
    // A state block's count is fixed: with no open count, RunReady refuses primitives until a
    // Begin call writes a new header.
    node->openCountAt = -1;
}

void D3DDisplayList::BeginProcessVertices() {
    D3DDisplayListNode* node = CurrentNode();
    if (!WriteHeader(kOpProcessVertices, kProcessVerticesItemBytes, 1, kProcessVerticesItemBytes))
        return;
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    const std::uint32_t flags = vertexMode_ == 1   ? kProcessTransform
                                : vertexMode_ == 2 ? kProcessTransformLight
                                                   : kProcessCopy;
    Put32(at, flags);
    // Every vertex from the first, to the same place.
    Put32(at + 4, 0);
    node->vertexCountAt = node->instructionWrite + 8;
    Put32(at + 8, static_cast<std::uint32_t>(node->vertexCount));
    Put32(at + 12, 0);
    node->instructionWrite += kProcessVerticesItemBytes;
    node->openCountAt = -1;
    // An empty triangle instruction serves as padding, so that the items of the next run start on
    // a multiple of 8. With four-byte headers, 8-byte state items and a 16-byte vertex item, a
    // start at 320 leads to 320 + 28 + 20 = 368; the padding makes it 372, and the items behind
    // the next header start at 376.
    if (node->instructionWrite % 8 == 0 && WriteHeader(kOpTriangle, kTriangleItemBytes, 0, 0))
        node->openCountAt = -1;
}

void D3DDisplayList::OpenNextNode() {
    // Started before End, so that End can already submit the node being left. A list that stays
    // within one node never starts a preparation.
    if (!preparation_ && CurrentNode()->locked)
        if (D3DGABuffer* buffer = DeviceBufferOf(renderInfo))
            preparation_ = buffer->BeginPreparing();
    End();
    currentNode = firstNode = NewNode(firstNode, renderInfo, capacity, vertexMode_);
    // Reset here for unlocked nodes too, where End returns early. A first point still pending
    // belonged to the node just left.
    run_ = Run::kNone;
    flags_ &= ~kPointFirstPending;
    BeginBatch();
    BeginProcessVertices();
}

// True means a new node was opened: the run is closed and indices taken earlier no longer apply.
// The request must not exceed the capacity of a node. Without a buffer only the vertex count is
// tested, since InstructionsFit would always fail.
bool D3DDisplayList::MakeRoom(int vertices) {
    const D3DDisplayListNode* node = CurrentNode();
    if (node->vertexCount + vertices <= node->capacity &&
        (!node->locked || InstructionsFit(kReopenBytes)))
        return false;
    OpenNextNode();
    return true;
}

int D3DDisplayList::EnsureRoom(int count) {
    return MakeRoom(count) ? 1 : 0;
}

void D3DDisplayList::Reopen(Run kind) {
    if (kind == Run::kPoints)
        BeginPoints();
    else if (kind == Run::kLines)
        BeginLines();
    else if (kind == Run::kTriangles)
        BeginTriangles();
}

bool D3DDisplayList::RunReady(Run kind, int itemBytes) {
    if (run_ != kind) {
        assert(!"a primitive added without its run open");
        Reopen(kind);
    }
    const D3DDisplayListNode* node = CurrentNode();
    if (!node->locked || node->openCountAt < 0)
        return false;
    // The caller did not make room first; the primitive is dropped rather than written past
    // the end.
    return InstructionsFit(itemBytes);
}

void D3DDisplayList::BeginLines() {
    // This may change nodes, so the vertices of a run are to be added after its Begin call, not
    // before.
    if (!InstructionsFit(kReopenBytes) && CurrentNode()->locked)
        OpenNextNode();
    WriteHeader(kOpLine, kLineItemBytes, 0, kLineItemBytes);
    run_ = Run::kLines;
}

void D3DDisplayList::BeginTriangles() {
    if (!InstructionsFit(kReopenBytes) && CurrentNode()->locked)
        OpenNextNode();
    WriteHeader(kOpTriangle, kTriangleItemBytes, 0, kTriangleItemBytes);
    run_ = Run::kTriangles;
}

void D3DDisplayList::BeginPoints() {
    if (!InstructionsFit(kReopenBytes) && CurrentNode()->locked)
        OpenNextNode();
    D3DDisplayListNode* node = CurrentNode();
    run_ = Run::kPoints;
    if (!WriteHeader(kOpPoint, kPointItemBytes, 1, kPointItemBytes))
        return;
    // The instruction has a single item, holding how many points there are and the index of the
    // first; AddPoint raises the number in the item, while the header's count stays 1.
    node->pointItemAt = node->instructionWrite;
    Put32(node->buffer.data() + node->instructionWrite, 0);
    node->instructionWrite += kPointItemBytes;
    flags_ |= kPointFirstPending;
}

void D3DDisplayList::AddLine(int a, int b) {
    if (!RunReady(Run::kLines, kLineItemBytes))
        return;
    D3DDisplayListNode* node = CurrentNode();
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    Put16(at, static_cast<std::uint32_t>(a));
    Put16(at + 2, static_cast<std::uint32_t>(b));
    node->instructionWrite += kLineItemBytes;
    std::uint8_t* count = node->buffer.data() + node->openCountAt;
    Put16(count, Get16(count) + 1);
}

void D3DDisplayList::AddPoint(int index) {
    if (!RunReady(Run::kPoints, 0))
        return;
    D3DDisplayListNode* node = CurrentNode();
    std::uint8_t* item = node->buffer.data() + node->pointItemAt;
    // Only the first index is stored, so the vertices of a point run must follow one another:
    // points 5, 6 and 7 end as count 3, first 5.
    if (flags_ & kPointFirstPending) {
        Put16(item + 2, static_cast<std::uint32_t>(index));
        flags_ &= ~kPointFirstPending;
    }
    Put16(item, Get16(item) + 1);
}

int D3DDisplayList::AddTriangle(int a, int b, int c) {
    if (!RunReady(Run::kTriangles, kTriangleItemBytes))
        return 0;
    D3DDisplayListNode* node = CurrentNode();
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    Put16(at, static_cast<std::uint32_t>(a));
    Put16(at + 2, static_cast<std::uint32_t>(b));
    Put16(at + 4, static_cast<std::uint32_t>(c));
    Put16(at + 6, 0);
    node->instructionWrite += kTriangleItemBytes;
    std::uint8_t* count = node->buffer.data() + node->openCountAt;
    Put16(count, Get16(count) + 1);
    return 1;
}

int D3DDisplayList::SetTexture(GATexture* texture, int type) {
    // No texture counts as success and leaves state and run as they are; a missing image of this
    // type or a missing device gives 0.
    if (!texture)
        return 1;
    auto* deviceTexture = dynamic_cast<D3DGATexture*>(texture);
    const TextureImage* image = deviceTexture ? deviceTexture->TextureOfType(type) : nullptr;
    D3DGABuffer* buffer = DeviceBufferOf(renderInfo);
    if (!image || !buffer)
        return 0;
    const std::uint32_t handle = buffer->Device()->TextureHandle(image);
    // The state and the triangle run behind it must both fit, so that BeginTriangles does not move
    // on to a node without this texture. With four-byte headers and 8-byte items that takes 12 +
    // 12 bytes and 4 for the exit; after the state 16 remain, just what BeginTriangles asks.
    if (!InstructionsFit(kInstructionHeaderBytes + kStateItemBytes + kReopenBytes))
        OpenNextNode();
    D3DDisplayListNode* node = CurrentNode();
    if (WriteHeader(kOpStateRender, kStateItemBytes, 1, kStateItemBytes)) {
        std::uint8_t* at = node->buffer.data() + node->instructionWrite;
        Put32(at, kStateTextureHandle);
        Put32(at + 4, handle);
        node->instructionWrite += kStateItemBytes;
        node->openCountAt = -1;
    }
    BeginTriangles();
    return 1;
}

int D3DDisplayList::NextVertexSlot() {
    D3DDisplayListNode* node = CurrentNode();
    if (!node->locked)
        return -1;
    if (node->vertexCount >= node->capacity) {
        // A caller that did not make room: the vertex opens the next node, in the same run.
        assert(!"a vertex added to a full node");
        const Run run = run_;
        OpenNextNode();
        Reopen(run);
    }
    return CurrentNode()->vertexCount;
}

void D3DDisplayList::PutVertex(std::uint8_t* at, const Vec3& point, float depth, float rhw,
                               std::uint32_t color, float u, float v) {
    PutFloat(at, point.x);
    PutFloat(at + 4, point.y);
    PutFloat(at + 8, depth);
    PutFloat(at + 12, rhw);
    Put32(at + kVertexColorOffset, color);
    Put32(at + 20, 0);
    PutFloat(at + kVertexTextureOffset, u);
    PutFloat(at + kVertexTextureOffset + 4, v);
}

int D3DDisplayList::WriteVertex(const Vec3& point, float depth, std::uint32_t color, float u,
                                float v) {
    // May open a new node, so the current node is fetched after it. Without a buffer WriteVertex
    // returns 0, which is also the index of a node's first vertex.
    const int index = NextVertexSlot();
    if (index < 0)
        return 0;
    D3DDisplayListNode* node = CurrentNode();
    PutVertex(node->buffer.data() + static_cast<std::size_t>(index) * kVertexBytes, point, depth,
              ReciprocalDepth(point.z), color, u, v);
    ++node->vertexCount;
    // The vertex instruction near the start of the instructions must cover the new vertex too, or
    // the device would not process it.
    if (node->vertexCountAt >= 0)
        Put32(node->buffer.data() + node->vertexCountAt,
              static_cast<std::uint32_t>(node->vertexCount));
    return index;
}

float D3DDisplayList::ReciprocalDepth(float z) const {
    // With a non-zero focalFactor and z no greater than kEyePlaneZ the result is -1 / z, for
    // instance 0.25 for z = -4 if that passes the test. In the other cases, and without a context,
    // it is 1.
    return renderInfo && renderInfo->focalFactor != 0 && z <= kEyePlaneZ ? -1 / z : 1.0f;
}

float D3DDisplayList::NormalisedDepth(float z) const {
    // A context without a depth span puts everything at the front.
    if (!renderInfo || renderInfo->depthSpan == 0)
        return 0;
    // Gives 0 at the upper bound and 1 one span further, and is not held to that range: an upper
    // bound of -2 and a span of -8 turn z = -6 into 0.5.
    return (z - renderInfo->depthUpperBound) / renderInfo->depthSpan;
}

void D3DDisplayList::WidenDirtyRect(const Vec3& point) {
    if (!renderInfo)
        return;
    // PixelOf copes with NaN and infinities, while PixelDrawnAt is asked only for finite values.
    // An x of 10.7 that is drawn at 11 extends the rectangle from 10 to 11.
    const int x = PixelOf(point.x), y = PixelOf(point.y);
    // A point or a line's end is drawn in the pixel its position rounds to: the rectangle
    // reaches it too, or the clear of the next draw leaves a column or row of it behind.
    const int drawnX = std::isfinite(point.x) ? PixelDrawnAt(point.x) : x;
    const int drawnY = std::isfinite(point.y) ? PixelDrawnAt(point.y) : y;
    WindowRect& dirty = renderInfo->dirtyRect;
    dirty.left = std::min(dirty.left, x);
    dirty.right = std::max({dirty.right, x, drawnX});
    dirty.top = std::min(dirty.top, y);
    dirty.bottom = std::max({dirty.bottom, y, drawnY});
}

int D3DDisplayList::AddVertex(const Vec3& point, const GAObjectRef* color) {
    return WriteVertex(point, NormalisedDepth(point.z), PackedColorOf(color), 0, 0);
}

int D3DDisplayList::AddColoredVertexPacked(const Vec3& point, std::uint32_t color,
                                           bool widenDirty) {
    if (widenDirty)
        WidenDirtyRect(point);
    return WriteVertex(point, NormalisedDepth(point.z), color, 0, 0);
}

int D3DDisplayList::AddTexturedVertexPacked(const Vec3& point, std::uint32_t color, float u,
                                            float v) {
    WidenDirtyRect(point);
    // The small offset pushes textured vertices back, so that a line at the same z passes the
    // less-or-equal test in front of them: 0.5 becomes 0.502. The result stops at 1, the far end
    // of the depth range.
    const float depth = std::min(NormalisedDepth(point.z) + 0.002f, 1.0f);
    return WriteVertex(point, depth, color, u, v);
}

void D3DDisplayList::AddPackedLine(const Vec3& a, const Vec3& b, std::uint32_t colorA,
                                   std::uint32_t colorB, bool widenDirty) {
    // A wireframe view sends a line for every step of every curve. While the open line run has
    // room, both vertices and the item are written at once, as the steps one by one would
    // write them; anything else takes those steps.
    D3DDisplayListNode* node = CurrentNode();
    if (run_ != Run::kLines || !node->locked || node->openCountAt < 0 ||
        node->vertexCount + 2 > node->capacity || !InstructionsFit(kReopenBytes)) {
        DisplayList::AddPackedLine(a, b, colorA, colorB, widenDirty);
        return;
    }
    const float depthA = NormalisedDepth(a.z), depthB = NormalisedDepth(b.z);
    if (widenDirty) {
        WidenDirtyRect(b);
        WidenDirtyRect(a);
    }
    const int first = node->vertexCount;
    std::uint8_t* vertices = node->buffer.data() + static_cast<std::size_t>(first) * kVertexBytes;
    // b is stored first and a second, so the item names first + 1 and then first to run from a to
    // b: with first = 10 it holds 11, 10.
    PutVertex(vertices, b, depthB, ReciprocalDepth(b.z), colorB, 0, 0);
    PutVertex(vertices + kVertexBytes, a, depthA, ReciprocalDepth(a.z), colorA, 0, 0);
    node->vertexCount += 2;
    if (node->vertexCountAt >= 0)
        Put32(node->buffer.data() + node->vertexCountAt,
              static_cast<std::uint32_t>(node->vertexCount));
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    Put16(at, static_cast<std::uint32_t>(first + 1));
    Put16(at + 2, static_cast<std::uint32_t>(first));
    node->instructionWrite += kLineItemBytes;
    std::uint8_t* count = node->buffer.data() + node->openCountAt;
    Put16(count, Get16(count) + 1);
}

// WriteTriangle checks none of this itself, so it may be called only after this returned true,
// with no write in between.
bool D3DDisplayList::TriangleFitsInOneStep() const {
    const D3DDisplayListNode* node = CurrentNode();
    return run_ == Run::kTriangles && node->locked && node->openCountAt >= 0 &&
           node->vertexCount + 3 <= node->capacity && InstructionsFit(kReopenBytes);
}

int D3DDisplayList::DrawPackedTriangle(const Vec3* points, const std::uint32_t* colors,
                                       const float* u, const float* v) {
    // The shaded views send hundreds of thousands of triangles a frame. While the open triangle
    // run has room, the three vertices and the item are written at once, as the steps one by
    // one would write them; anything else takes those steps.
    if (!TriangleFitsInOneStep())
        return DisplayList::DrawPackedTriangle(points, colors, u, v);
    WriteTriangle(points, colors, u, v);
    return 1;
}

int D3DDisplayList::DrawClippedShadeTriangle(ShadeContext* shade) {
    // Nearly every triangle of a shaded view lies inside it: those go from the record straight
    // into the buffer, with the bytes the clipping steps would write for them.
    if (!renderInfo || !TriangleFitsInOneStep())
        return DisplayList::DrawClippedShadeTriangle(shade);
    const float left = renderInfo->clipLeft, right = renderInfo->clipRight;
    const float top = renderInfo->clipTop, bottom = renderInfo->clipBottom;
    Vec3 points[3];
    for (int i = 0; i < 3; ++i) {
        const ShadeVertex& vertex = shade->vertices[i];
        // Points on the border count as inside. Written as a negated test, it sends a corner with
        // a NaN coordinate down the clipping path as well.
        if (!(left <= vertex.x && vertex.x <= right && top <= vertex.y && vertex.y <= bottom))
            return DisplayList::DrawClippedShadeTriangle(shade);
        points[i] = {vertex.x, vertex.y, vertex.z};
    }
    const float* scale = shade->attributes ? shade->attributes->diffuseColor : nullptr;
    std::uint32_t colors[3];
    for (int i = 0; i < 3; ++i)
        colors[i] = ShadeColor(shade->vertexColors[i], scale, shade->ambient);
    WriteTriangle(points, colors, shade->s, shade->t);
    return 1;
}

void D3DDisplayList::WriteTriangle(const Vec3* points, const std::uint32_t* colors, const float* u,
                                   const float* v) {
    D3DDisplayListNode* node = CurrentNode();
#if defined(__SSE2__)
    // Four lanes at once, the same bytes: the depths' division, the minimum with 1 and the
    // held pixel range are all exact lane by lane, and since truncation keeps order, the
    // truncated least and greatest corner are the least and greatest truncated ones.
    // Everything is read before the buffer is written: the compiler must take any byte written
    // to touch the context too.
    const __m128 z = _mm_setr_ps(points[2].z, points[1].z, points[0].z, 0);
    __m128 depths = _mm_setzero_ps();
    if (renderInfo && renderInfo->depthSpan != 0)
        depths = _mm_div_ps(_mm_sub_ps(z, _mm_set1_ps(renderInfo->depthUpperBound)),
                            _mm_set1_ps(renderInfo->depthSpan));
    // The order of the operands matters: when a lane is NaN the second one is returned, so the NaN
    // stays, as it does with std::min in the scalar branch.
    depths = _mm_min_ps(_mm_set1_ps(1.0f), _mm_add_ps(depths, _mm_set1_ps(0.002f)));
    alignas(16) float depth[4];
    _mm_store_ps(depth, depths);
    if (renderInfo) {
        auto held = [](const Vec3& point) {
            const __m128 xy = _mm_setr_ps(point.x, point.y, 0, 0);
            // A NaN coordinate takes the second operand here too and becomes -1.0e9, the value
            // PixelOf gives; afterwards the conversion to int cannot overflow.
            return _mm_min_ps(_mm_max_ps(xy, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
        };
        const __m128 a = held(points[0]), b = held(points[1]), c = held(points[2]);
        alignas(16) std::int32_t least[4], greatest[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(least),
                        _mm_cvttps_epi32(_mm_min_ps(_mm_min_ps(a, b), c)));
        _mm_store_si128(reinterpret_cast<__m128i*>(greatest),
                        _mm_cvttps_epi32(_mm_max_ps(_mm_max_ps(a, b), c)));
        WindowRect& dirty = renderInfo->dirtyRect;
        dirty.left = std::min(dirty.left, least[0]);
        dirty.right = std::max(dirty.right, greatest[0]);
        dirty.top = std::min(dirty.top, least[1]);
        dirty.bottom = std::max(dirty.bottom, greatest[1]);
    }
    const int first = node->vertexCount;
    std::uint8_t* vertices = node->buffer.data() + static_cast<std::size_t>(first) * kVertexBytes;
    for (int k = 0; k < 3; ++k) {
        const int corner = 2 - k;
        const Vec3& point = points[corner];
        std::uint8_t* at = vertices + k * kVertexBytes;
        // Unaligned stores, as no 16-byte alignment of the buffer is assumed. The two cover the
        // same bytes PutVertex writes, which needs the texture coordinates to lie 8 bytes after
        // the colour.
        _mm_storeu_ps(reinterpret_cast<float*>(at),
                      _mm_setr_ps(point.x, point.y, depth[k], ReciprocalDepth(point.z)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + kVertexColorOffset),
                         _mm_setr_epi32(static_cast<int>(colors[corner]), 0,
                                        std::bit_cast<int>(u[corner]),
                                        std::bit_cast<int>(v[corner])));
    }
#else
    float depths[3];
    for (int corner = 0; corner < 3; ++corner)
        depths[corner] = std::min(NormalisedDepth(points[corner].z) + 0.002f, 1.0f);
    if (renderInfo) {
        WindowRect dirty = renderInfo->dirtyRect;
        for (int corner = 0; corner < 3; ++corner) {
            const int x = PixelOf(points[corner].x), y = PixelOf(points[corner].y);
            dirty.left = std::min(dirty.left, x);
            dirty.right = std::max(dirty.right, x);
            dirty.top = std::min(dirty.top, y);
            dirty.bottom = std::max(dirty.bottom, y);
        }
        renderInfo->dirtyRect = dirty;
    }
    const int first = node->vertexCount;
    std::uint8_t* vertices = node->buffer.data() + static_cast<std::size_t>(first) * kVertexBytes;
    for (int k = 0; k < 3; ++k) {
        const int corner = 2 - k;
        PutVertex(vertices + k * kVertexBytes, points[corner], depths[corner],
                  ReciprocalDepth(points[corner].z), colors[corner], u[corner], v[corner]);
    }
#endif
    node->vertexCount += 3;
    if (node->vertexCountAt >= 0)
        Put32(node->buffer.data() + node->vertexCountAt,
              static_cast<std::uint32_t>(node->vertexCount));
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    // Corner 0 was stored last, so the reversed indices name corners 0, 1 and 2 in turn: with
    // first = 30 the item holds 32, 31, 30.
    Put16(at, static_cast<std::uint32_t>(first + 2));
    Put16(at + 2, static_cast<std::uint32_t>(first + 1));
    Put16(at + 4, static_cast<std::uint32_t>(first));
    Put16(at + 6, 0);
    node->instructionWrite += kTriangleItemBytes;
    std::uint8_t* count = node->buffer.data() + node->openCountAt;
    Put16(count, Get16(count) + 1);
}

int D3DDisplayList::AddTexturedVertex(const Vec3& point, const GAObjectRef* color, float u,
                                      float v) {
    return AddTexturedVertexPacked(point, PackedColorOf(color), u, v);
}

int D3DDisplayList::AddColoredVertex(const Vec3& point, const GAObjectRef* color) {
    WidenDirtyRect(point);
    return WriteVertex(point, NormalisedDepth(point.z), PackedColorOf(color), 0, 0);
}

int D3DDisplayList::AddCurrentColorVertex(const Vec3& point) {
    return AddColoredVertex(point, &currentColor);
}

int D3DDisplayList::AddVertexNoExtent(const Vec3& point, const GAObjectRef* color) {
    return WriteVertex(point, NormalisedDepth(point.z), PackedColorOf(color), 0, 0);
}

int D3DDisplayList::AddWorldVertex(float x, float y, float z, const GAObjectRef* color) {
    // The point is moved into view space, then projected in place; the depth is taken from z as
    // ProjectViewPoint leaves it. Without a view context the coordinates are used as given.
    Vec3 point(x, y, z);
    if (renderInfo && renderInfo->viewTransform)
        point = renderInfo->viewTransform->TransformPoint(point);
    if (renderInfo)
        renderInfo->ProjectViewPoint(point);
    return AddColoredVertex(point, color);
}

void D3DDisplayList::End() {
    D3DDisplayListNode* node = CurrentNode();
    if (!node->locked)
        return;
    // Written without a check, because InstructionsFit has kept one header free since the node was
    // opened.
    std::uint8_t* at = node->buffer.data() + node->instructionWrite;
    at[0] = kOpExit;
    at[1] = 0;
    Put16(at + 2, 0);
    node->instructionWrite += kInstructionHeaderBytes;
    node->instructionEnd = node->instructionWrite;
    node->openCountAt = -1;
    node->locked = false;
    // What the node did not write may hold an earlier list's bytes: cleared, so that a node's
    // bytes depend on what was drawn into it alone. A node filled as far as the one before it
    // in the buffer has nothing left to clear.
    std::uint8_t* bytes = node->buffer.data();
    const std::size_t vertexEnd = static_cast<std::size_t>(node->vertexCount) * kVertexBytes;
    const std::size_t instructionEnd = static_cast<std::size_t>(node->instructionEnd);
    // With 3 vertices of 32 bytes and old bytes up to 320, bytes 96 to 319 are cleared.
    if (node->dirtyVertexEnd > vertexEnd)
        std::fill(bytes + vertexEnd, bytes + node->dirtyVertexEnd, std::uint8_t{0});
    if (node->dirtyInstructionEnd > instructionEnd)
        std::fill(bytes + instructionEnd, bytes + node->dirtyInstructionEnd, std::uint8_t{0});
    node->dirtyVertexEnd = vertexEnd;
    node->dirtyInstructionEnd = instructionEnd;
    run_ = Run::kNone;
    // The node is written for good: the device's threads may prepare it while the list fills.
    if (preparation_ && node->vertexCount > 0)
        preparation_->Submit(DataOf(*node));
}

// Meant for ended nodes, as End sets instructionEnd. The last value is the length of the
// instructions with the exit, counted from instructionStart.
ExecuteData D3DDisplayList::DataOf(const D3DDisplayListNode& node) {
    return {node.buffer.data(), node.buffer.size(), static_cast<std::uint32_t>(node.vertexCount),
            static_cast<std::uint32_t>(node.instructionStart),
            static_cast<std::uint32_t>(node.instructionEnd - node.instructionStart)};
}

int D3DDisplayList::Execute() {
    // Without a device no node got a buffer: there is nothing to run.
    D3DGABuffer* buffer = DeviceBufferOf(renderInfo);
    if (!buffer)
        return 0;
    std::vector<ExecuteData> batches;
    // The batches are listed from the newest node to the oldest, the order in which the chain is
    // linked.
    for (DisplayListNode* link = firstNode; link; link = link->next) {
        auto* node = static_cast<D3DDisplayListNode*>(link);
        // Skips nodes without a buffer, without vertices or not yet ended, so End must come first
        // or the last node is not drawn.
        if (node->buffer.empty() || node->vertexCount == 0 || node->locked)
            continue;
        batches.push_back(DataOf(*node));
    }
    if (batches.empty())
        return 0;
    // 0 covers both success and nothing to draw; 1 means the device reported something other than
    // kDeviceOk. The preparation is null for a list that never left its first node.
    return buffer->ExecuteBatches(batches, preparation_.get()) == kDeviceOk ? 0 : 1;
}
