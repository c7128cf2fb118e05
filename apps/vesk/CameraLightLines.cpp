// The kind of each placed object, a camera's lens and background and a light's type, colour,
// intensity and cones, as the scene's update at the report's frame left them.
#include "CameraLightLines.h"

#include "ObjectTreeText.h"
#include "StateReport.h"

#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"

namespace {

const char* LightTypeWord(const Light& light) {
    const LightCache* cache = light.GetLightCache();
    switch (cache ? cache->type : std::uint8_t(kLightBulb)) {
    case kLightSun:
        return "SUN";
    case kLightKlieg:
        return "KLIEG";
    default:
        return "BULB";
    }
}

std::string Bytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue);
}

} // namespace

void CameraLightLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    if (!options.frame || !dynamic_cast<const Chor*>(object.GetParent()))
        return;
    const auto* placed = dynamic_cast<const ScriptObject*>(&object);
    if (!placed)
        return;
    // The scene was set to the frame and updated when the report passed its choreography.
    const std::string path = ReportPath(object);
    text += path + " kind = " + KindName(object.GetTypeId()) + "\n";
    if (const auto* camera = dynamic_cast<const Camera*>(placed)) {
        text += path + " focal length = " + ReportValue(camera->focalLength) + "\n";
        text += path + " focus distance = " + ReportValue(camera->focusDistance) + "\n";
        text += path + " aperture = " + ReportValue(camera->aperture) + "\n";
        const auto& background = camera->backgroundColor;
        text += path + " background = " + Bytes(background[0], background[1], background[2]) + "\n";
    } else if (const auto* light = dynamic_cast<const Light*>(placed)) {
        text += path + " type = " + LightTypeWord(*light) + "\n";
        const auto& color = light->colorBytes;
        text += path + " color = " + Bytes(color[0], color[1], color[2]) + "\n";
        text += path + " intensity = " + ReportValue(light->intensity) + "\n";
        text += path + " cone = " + ReportValue(light->coneAngle) + "\n";
        text += path + " inner cone = " + ReportValue(light->innerConeAngle) + "\n";
    }
}
