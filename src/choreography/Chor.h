// A scene: the placed objects of a choreography, or the private scene of a model or action
// window. It keeps the list of its placed models and the time it was last evaluated at.
#pragma once

#include "foundation/VeskObject.h"
#include "render/RenderObject.h"

#include <cstdint>

class Figure;
class ScriptObject;

// Bit of Chor::chorFlags: a choreography of the project (its placed models get tree items);
// clear in the private scene of a window.
constexpr std::uint32_t kChorOfProject = 0x8;

class Chor : public VeskObject, public BinNode {
public:
    // A choreography of the project: one frame, 30 frames per second.
    Chor();
    // A scene of the project, or (false) the private scene of a window; null when memory runs
    // out.
    static Chor* ChorWithFlag(bool ofProject);
    // Deletes every child.
    ~Chor() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 0; }
    // A finished placed model linked in joins the head of the figure list.
    void ChildLinked(VeskObject* child) override;

    // Grows the frame count to `frame` when it is shorter and sets the frame bar's scrub
    // range to the new length. True when it grew.
    bool ExtendFrames(float frame);

    float secondsPerFrame = 1.0f / 30;
    Figure* firstFigure = nullptr;
    // 0 forces the next evaluation.
    float lastEvaluatedTime = 0;
    float frameCount = 1.0f;
    ScriptObject* currentObject = nullptr;
    std::uint32_t chorFlags = kChorOfProject;
};
