// The device's display list: every primitive is written straight into the execute buffer of the
// current node, a block of 1024 vertices followed by the instruction stream that the software
// device runs. When the vertices or the instructions of a node are used up the node is closed
// and the next one opened. No instruction is ever written past the end of a node's buffer.
#pragma once

#include "display/DisplayList.h"
#include "display/DisplayListNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BufferPreparation;
struct ExecuteData;

class D3DDisplayListNode : public DisplayListNode {
public:
    D3DDisplayListNode(int capacity, int mode);
    // The buffer goes back to the store of execute buffers for the next list.
    ~D3DDisplayListNode() override;

    // Empty when the node's render context had no device: nothing is written into the node and
    // Execute skips it. A buffer may come from an earlier list: only the bytes written are
    // meant until End, which clears the rest.
    std::vector<std::uint8_t> buffer;
    // Where an earlier list may have left bytes: outside [0, dirtyVertexEnd) and
    // [instructionStart, dirtyInstructionEnd) every byte not written is zero.
    std::size_t dirtyVertexEnd = 0;
    std::size_t dirtyInstructionEnd = 0;
    bool locked = false;
    int capacity;
    int vertexCount = 0;
    // Byte offsets into the buffer.
    int instructionStart;
    int instructionWrite;
    int instructionEnd = 0;
    // The count field of the instruction primitives are being added to, or -1.
    int openCountAt = -1;
    // The item of an open point instruction, or -1.
    int pointItemAt = -1;
    // The vertex count field of the node's process-vertices instruction, or -1.
    int vertexCountAt = -1;
};

class D3DDisplayList : public DisplayList {
public:
    // The open run of primitives.
    enum class Run { kNone, kPoints, kLines, kTriangles };

    D3DDisplayList(RenderInfo* view, int vertexMode);
    // Waits until the device's threads no longer read the list's buffers.
    ~D3DDisplayList() override;

    DisplayListNode* NewNode(DisplayListNode* head, RenderInfo* view, int capacity,
                             int vertexMode) override;
    void BeginBatch() override;
    int SetTexture(GATexture* texture, int type) override;
    int EnsureRoom(int count) override;
    int AddVertex(const Vec3& point, const GAObjectRef* color) override;
    int AddTexturedVertex(const Vec3& point, const GAObjectRef* color, float u, float v) override;
    int AddColoredVertex(const Vec3& point, const GAObjectRef* color) override;
    int AddCurrentColorVertex(const Vec3& point) override;
    int AddVertexNoExtent(const Vec3& point, const GAObjectRef* color) override;
    int AddWorldVertex(float x, float y, float z, const GAObjectRef* color) override;
    void BeginProcessVertices() override;
    void BeginLines() override;
    void AddLine(int a, int b) override;
    void BeginPoints() override;
    void AddPoint(int index) override;
    void BeginTriangles() override;
    int AddTriangle(int a, int b, int c) override;
    // Triangles inside the view are written in one step while the triangle run has room.
    int DrawClippedShadeTriangle(ShadeContext* shade) override;
    void End() override;
    int Execute() override;

    D3DDisplayListNode* CurrentNode() const {
        return static_cast<D3DDisplayListNode*>(currentNode);
    }
    Run OpenRun() const { return run_; }

protected:
    int AddTexturedVertexPacked(const Vec3& point, std::uint32_t color, float u, float v) override;
    // The packed word goes into the vertex as it is: no colour object is made for it.
    int AddColoredVertexPacked(const Vec3& point, std::uint32_t color, bool widenDirty) override;
    void AddPackedLine(const Vec3& a, const Vec3& b, std::uint32_t colorA, std::uint32_t colorB,
                       bool widenDirty) override;
    int DrawPackedTriangle(const Vec3* points, const std::uint32_t* colors, const float* u,
                           const float* v) override;

private:
    // Opens the next node when fewer than `vertices` vertices or too few instruction bytes are
    // left; true when it did.
    bool MakeRoom(int vertices);
    // Whether the open triangle run takes three more vertices and an item as they are.
    bool TriangleFitsInOneStep() const;
    // Writes them, with the bytes the vertex and triangle steps would write; only where
    // TriangleFitsInOneStep.
    void WriteTriangle(const Vec3* points, const std::uint32_t* colors, const float* u,
                       const float* v);
    void OpenNextNode();
    // Writes an instruction header and makes it the open instruction; false, writing nothing,
    // when it and `itemBytes` more would not leave room for the exit.
    bool WriteHeader(std::uint8_t opcode, int itemSize, int count, int itemBytes);
    bool InstructionsFit(int bytes) const;
    // Opens the run of that kind when another is open (a caller's slip: asserted in debug
    // builds); true when the run can take a primitive of `itemBytes`.
    bool RunReady(Run kind, int itemBytes);
    void Reopen(Run kind);
    // The vertex slot to write, or -1 when the node has no buffer.
    int NextVertexSlot();
    int WriteVertex(const Vec3& point, float depth, std::uint32_t color, float u, float v);
    // Writes a vertex into slot `index` of the node, leaving the counts alone.
    static void PutVertex(std::uint8_t* at, const Vec3& point, float depth, float rhw,
                          std::uint32_t color, float u, float v);
    float NormalisedDepth(float z) const;
    // The vertex's rhw: the reciprocal of its distance from the eye in a perspective view, by
    // which the device takes depths across primitives in perspective; 1 in a parallel view and
    // for window points that carry no view depth.
    float ReciprocalDepth(float z) const;
    void WidenDirtyRect(const Vec3& point);

    static ExecuteData DataOf(const D3DDisplayListNode& node);

    int vertexMode_;
    Run run_ = Run::kNone;
    // The device's threads preparing the nodes closed so far, begun when the first node is
    // full: a list of one node is run at once.
    std::shared_ptr<BufferPreparation> preparation_;
    // Set while a point instruction is open and its first vertex is not yet known.
    std::uint32_t flags_ = 0;
};
