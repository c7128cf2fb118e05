// One link of a display list's chain of device buffers. Nodes are put at the front, so the
// chain runs from the newest node to the oldest.
#pragma once

class DisplayListNode {
public:
    explicit DisplayListNode(int mode) : vertexMode(mode) {}
    virtual ~DisplayListNode() = default;
    DisplayListNode(const DisplayListNode&) = delete;
    DisplayListNode& operator=(const DisplayListNode&) = delete;

    DisplayListNode* next = nullptr;
    int vertexMode;
};
