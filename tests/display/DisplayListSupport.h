// A view with a depth-buffered render buffer and a display list on it, for the display-list
// tests.
#pragma once

#include "TestDisplayDriver.h"
#include "display/D3DDisplayList.h"
#include "display/D3DGABuffer.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Depth -50 normalises to 0.5: (z - 0) / -100.
constexpr float kDepthSpan = -100.0f;

// The constructor gives the picture and the depth plane known contents, so a test can draw and
// then read single pixels back with Pixel().
class ListView {
public:
    ListView(int width, int height) {
        EXPECT_TRUE(view.SetViewRect(0, 0, width - 1, height - 1));
        view.depthUpperBound = 0;
        view.depthSpan = kDepthSpan;
        // Low bounds above high bounds: the rectangle starts out empty, ready to grow around what
        // is drawn.
        view.dirtyRect = {32000, -32000, 32000, -32000};
        Buffer().Picture().Fill(Buffer().Picture().Bounds(), kBackground);
        // 1.0 is the back of the depth range, so anything nearer passes the depth test.
        Buffer().Depth().Fill(Buffer().Depth().Bounds(), 1.0f);
    }

    // Throws std::bad_cast if the view's render buffer is of another type.
    D3DGABuffer& Buffer() { return dynamic_cast<D3DGABuffer&>(*view.renderBuffer); }
    std::unique_ptr<D3DDisplayList> NewList() {
        return std::unique_ptr<D3DDisplayList>(
            static_cast<D3DDisplayList*>(display.Driver().NewDisplayList(&view, 0)));
    }
    std::uint32_t Pixel(int x, int y) { return Buffer().Picture().Row(y)[x]; }

    static constexpr std::uint32_t kBackground = 0xFF000000;
    // Declared ahead of the view, so it is constructed first and destroyed last.
    InstalledDisplayDriver display;
    ModelRenderInfo view;
};

// The nodes of a list, oldest first.
inline std::vector<const D3DDisplayListNode*> NodesOldestFirst(const DisplayList& list) {
    std::vector<const D3DDisplayListNode*> nodes;
    // The links lead from newer nodes to older ones; inserting at the front turns the order round.
    for (const DisplayListNode* node = list.firstNode; node; node = node->next)
        nodes.insert(nodes.begin(), static_cast<const D3DDisplayListNode*>(node));
    return nodes;
}

inline std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Low byte first: 30 20 10 FF gives 0xFF102030. The top byte is widened before its shift
    // because a byte promotes to a signed int, which bit 31 would overflow.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::uint32_t word = Word(bytes, at);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

// A colour handle of the packed word.
inline void SetPacked(GAObjectRef& handle, std::uint32_t packed) {
    handle.SetColorComponents(static_cast<int>(packed >> 16 & 0xFF),
                              static_cast<int>(packed >> 8 & 0xFF), static_cast<int>(packed & 0xFF),
                              static_cast<int>(packed >> 24));
}
