// The background a render context clears to. Apart from RenderInfo.cpp, which the model's files
// reach through the display lists' line clipping: reading the camera there would draw the render
// context and the display files on the way into the model's include circle.
#include "choreography/Camera.h"
#include "render/RenderInfo.h"
#include "render/SchemeBackground.h"

ColorBytes RenderInfo::GetBackgroundColor() const {
    if (camera)
        return camera->backgroundColor;
    return SchemeBackgroundColor();
}
