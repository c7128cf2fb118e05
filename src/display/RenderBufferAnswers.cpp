// Render buffers made, sized, cleared and deleted by the application's display driver.
#include "display/RenderBufferAnswers.h"

#include "display/DriverSeam.h"
#include "display/GABuffer.h"
#include "display/GADriver.h"
#include "render/RenderBufferSeam.h"

namespace {

// Answers the render context's requests for buffers: the current driver makes one, the buffer
// itself does the sizing and clearing, and int results become bool. Without a driver, creation
// yields null.
class DisplayAnswers : public RenderBufferSeam {
public:
    GABuffer* NewRenderBuffer() override {
        GADriver* driver = GetGADriver();
        return driver ? driver->NewRenderBuffer() : nullptr;
    }
    bool CreateRenderBuffer(GABuffer& buffer, int width, int height, bool depth) override {
        return buffer.Create(width, height, false, depth) != 0;
    }
    bool ClearRenderBuffer(GABuffer& buffer, RenderInfo& view) override {
        return buffer.Clear(&view) != 0;
    }
    void DeleteRenderBuffer(GABuffer* buffer) override { delete buffer; }
};

} // namespace

RenderBufferSeam& DisplayRenderBufferAnswers() {
    // Built on the first call and shared by later callers; the class has no fields of its own.
    static DisplayAnswers answers;
    return answers;
}
