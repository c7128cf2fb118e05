// The materials of a project evaluated and shaded at one point and frame.
#include "MaterialReport.h"

#include "app/Project.h"
#include "foundation/NumberText.h"
#include "foundation/Vector.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNode.h"
#include "materials/SurfaceAttributes.h"

#include <cstdio>

namespace {

// The buffer takes its size from the formatter's own constant, so the two must stay in step.
std::string Number(float value) {
    char text[kFloatTextSize];
    FormatFloatG(value, text, sizeof text);
    return text;
}

// A colour as the files and colour wells hold it: red, green, blue bytes.
std::string ColorBytes(const float (&bgr)[3]) {
    std::string text;
    for (int i = 2; i >= 0; --i) {
        // Scales a component to 255 and rounds to nearest by adding 0.5 before the cast drops the
        // fraction: 0.25 gives 63.75, then 64.
        text += std::to_string(static_cast<int>(bgr[i] * 255 + 0.5f));
        if (i > 0)
            text += ' ';
    }
    return text;
}

std::string AttributeLines(const std::string& prefix, const SurfaceAttributes& out) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(out.flags));
    std::string text = prefix + "flags = " + flags + "\n";
    // Captures the text and attributes by reference and appends only when the bit is set, so the
    // order of the calls below is the order of the report.
    auto line = [&](std::uint16_t bit, const char* name, const std::string& values) {
        if (out.flags & bit)
            text += prefix + name + " = " + values + "\n";
    };
    line(kAttributeDiffuseColor, "DiffuseColor", ColorBytes(out.diffuseColor));
    line(kAttributeSpecularColor, "SpecularColor", ColorBytes(out.specularColor));
    line(kAttributeAmbiance, "Ambiance", Number(out.ambiance));
    line(kAttributeTransparency, "Transparency",
         Number(out.transparency[0]) + " " + Number(out.transparency[1]) + " " +
             Number(out.transparency[2]));
    line(kAttributeReflectivity, "Reflectivity", Number(out.reflectivity));
    line(kAttributeRoughness, "Roughness", Number(out.roughness));
    line(kAttributeRoughnessScale, "RoughnessScale", Number(out.roughnessScale));
    line(kAttributeRefraction, "Refraction", Number(out.refraction));
    line(kAttributeSpecular, "SpecularSize", Number(out.specularSize));
    line(kAttributeSpecular, "SpecularIntensity", Number(out.specularIntensity));
    return text;
}

} // namespace

// Goes through the folder's direct children in order and joins their lines; a project without a
// materials folder gives an empty text.
std::string MaterialReport(const Project& project, float frame, const Vec3& point) {
    std::string text;
    const MaterialCacheContainer* folder = project.GetMaterialsFolder();
    for (VeskObject* child = folder ? folder->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
        // Keeps the cast below valid, as the folder's children are reached as plain objects.
        if (child->GetTypeId() != MaterialCache::kTypeId)
            continue;
        auto* cache = static_cast<MaterialCache*>(child);
        MaterialNode* root = cache->GetRootNode();
        if (!root)
            continue;
        // Has to come before Evaluate and Shade, which would otherwise work on the tree as some
        // earlier frame left it.
        cache->AnimateForShading(frame);
        const std::string prefix = std::string(cache->GetTitle().CStr()) + " ";
        text +=
            prefix + "evaluate = " + Number(root->Evaluate(point.x, point.y, point.z, 1, 1)) + "\n";
        // Declared inside the loop so that no flags or values of one material carry over into the
        // next.
        SurfaceAttributes out;
        root->Shade(point, 1, out, 1, frame);
        text += AttributeLines(prefix, out);
    }
    return text;
}

// Reads along the text with one moving pointer: a number, then a comma before each of the second
// and third numbers, then the end.
bool ParsePoint(const char* text, Vec3& point) {
    float values[3];
    for (int i = 0; i < 3; ++i) {
        // The first number has no comma before it. For the others the increment steps past the
        // comma, so the scan starts right at the number.
        if (i > 0 && *text++ != ',')
            return false;
        if (!ScanDecimalFloat(text, values[i]))
            return false;
    }
    // Refuses anything left after the third number, so "1,2,3,4" fails here.
    if (*text != '\0')
        return false;
    // Written only once the whole text has passed, so a failed read leaves the caller's point as
    // it was.
    point = Vec3(values[0], values[1], values[2]);
    return true;
}
