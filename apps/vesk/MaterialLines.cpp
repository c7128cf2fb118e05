// The materials of a project evaluated and shaded at one point and frame.
#include "MaterialLines.h"
#include "StateReport.h"

#include "foundation/Vector.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialNode.h"
#include "materials/SurfaceAttributes.h"

#include <cstdio>

namespace {

// A colour as the files and colour wells hold it: red, green, blue bytes.
std::string ColorByteText(const float (&bgr)[3]) {
    // The array runs blue, green, red, so counting down from index 2 puts red first. Adding 0.5
    // before the cast rounds to the nearest byte: 0.2 gives 51, and 0.5 gives 127.5, then 128.
    std::string text;
    for (int i = 2; i >= 0; --i) {
        text += std::to_string(static_cast<int>(bgr[i] * 255 + 0.5f));
        if (i > 0)
            text += ' ';
    }
    return text;
}

// The flags line is written whatever the bits are. Each further line depends on its own bit, so a
// value the shading did not mark as set is left out rather than printed as if it counted.
std::string AttributeLines(const std::string& prefix, const SurfaceAttributes& out) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(out.flags));
    std::string text = prefix + "flags = " + flags + "\n";
    auto line = [&](std::uint16_t bit, const char* name, const std::string& values) {
        if (out.flags & bit)
            text += prefix + name + " = " + values + "\n";
    };
    line(kAttributeDiffuseColor, "DiffuseColor", ColorByteText(out.diffuseColor));
    line(kAttributeSpecularColor, "SpecularColor", ColorByteText(out.specularColor));
    line(kAttributeAmbiance, "Ambiance", ReportValue(out.ambiance));
    line(kAttributeTransparency, "Transparency",
         ReportValue(out.transparency[0]) + " " + ReportValue(out.transparency[1]) + " " +
             ReportValue(out.transparency[2]));
    line(kAttributeReflectivity, "Reflectivity", ReportValue(out.reflectivity));
    line(kAttributeRoughness, "Roughness", ReportValue(out.roughness));
    line(kAttributeRoughnessScale, "RoughnessScale", ReportValue(out.roughnessScale));
    line(kAttributeRefraction, "Refraction", ReportValue(out.refraction));
    // Size and intensity share one bit, so these two lines appear together or not at all.
    line(kAttributeSpecular, "SpecularSize", ReportValue(out.specularSize));
    line(kAttributeSpecular, "SpecularIntensity", ReportValue(out.specularIntensity));
    return text;
}

} // namespace

void MaterialLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    // The type check comes first because the static cast below relies on it; without a point there
    // is nowhere to evaluate.
    if (object.GetTypeId() != MaterialCache::kTypeId || !options.at)
        return;
    // Animating and shading change the tree's evaluation state only, nothing it stores.
    auto& cache = const_cast<MaterialCache&>(static_cast<const MaterialCache&>(object));
    MaterialNode* root = cache.GetRootNode();
    if (!root)
        return;
    const float frame = options.frame.value_or(1.0f);
    const Vec3& point = *options.at;
    // The tree must be at the frame before both Evaluate and Shade, since the evaluate line and
    // the attribute lines describe the same moment.
    cache.AnimateForShading(frame);
    const std::string prefix = ReportPath(object) + " ";
    text += prefix + "evaluate = " + ReportValue(root->Evaluate(point.x, point.y, point.z, 1, 1)) +
            "\n";
    // Shade fills this in, and its flags then decide which lines AttributeLines writes.
    SurfaceAttributes out;
    root->Shade(point, 1, out, 1, frame);
    text += AttributeLines(prefix, out);
}
