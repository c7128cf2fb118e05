// The scene object: construction, destruction with its placed objects, and its figure list.
#include "choreography/Chor.h"

#include "animation/Action.h"
#include "foundation/MemoryPool.h"
#include "model/Figure.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"

Chor::Chor() = default;

Chor* Chor::ChorWithFlag(bool ofProject) {
    Chor* scene = new Chor;
    if (scene && !ofProject)
        scene->chorFlags &= ~kChorOfProject;
    return scene;
}

Chor::~Chor() {
    Host().Workspace().CloseDependentDocuments(*this);
    DeleteChain(GetFirstChild());
}

void* Chor::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void Chor::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

void Chor::ChildLinked(VeskObject* child) {
    if (child->GetTypeId() != kTypeFigure)
        return;
    Figure* figure = static_cast<Figure*>(child);
    figure->nextFigure = firstFigure;
    firstFigure = figure;
}

bool Chor::ExtendFrames(float frame) {
    if (frameCount >= frame)
        return false;
    frameCount = frame;
    Host().Workspace().SetScrubRange(1, ClampFrame(frame));
    return true;
}
