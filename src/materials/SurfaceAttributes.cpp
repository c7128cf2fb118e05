// The surface attribute record's nine labelled values in the tagged stream.
#include "materials/SurfaceAttributes.h"

#include "foundation/MemoryStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace {

constexpr std::int32_t kLabelDiffuseColor = 1700;
constexpr std::int32_t kLabelAmbiance = 1701;
constexpr std::int32_t kLabelRoughness = 1702;
constexpr std::int32_t kLabelReflectivity = 1703;
constexpr std::int32_t kLabelTransparency = 1704;
constexpr std::int32_t kLabelRefraction = 1705;
constexpr std::int32_t kLabelSpecularColor = 1706;
constexpr std::int32_t kLabelSpecularSize = 1707;
constexpr std::int32_t kLabelSpecularIntensity = 1708;

// Where each label's value lives, a triple or a single float, in the order of writing.
template <class Record> auto Slots(Record& record) {
    using Float = std::remove_pointer_t<decltype(&record.ambiance)>;
    struct Slot {
        std::int32_t labelId;
        Float* triple;
        Float* single;
        bool colour;
    };
    return std::array<Slot, 9>{{
        {kLabelDiffuseColor, record.diffuseColor, nullptr, true},
        {kLabelAmbiance, nullptr, &record.ambiance, false},
        {kLabelRoughness, nullptr, &record.roughness, false},
        {kLabelReflectivity, nullptr, &record.reflectivity, false},
        {kLabelTransparency, record.transparency, nullptr, false},
        {kLabelRefraction, nullptr, &record.refraction, false},
        {kLabelSpecularColor, record.specularColor, nullptr, true},
        {kLabelSpecularSize, nullptr, &record.specularSize, false},
        {kLabelSpecularIntensity, nullptr, &record.specularIntensity, false},
    }};
}

// A colour's part as read: a fraction from 0 to 1. What lies outside (a damaged file's 1e30,
// "nan") would overflow wherever a colour becomes a byte; "nan" reads as 0.
float ColourFraction(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

int SurfaceAttributes::Write(VeskStream& stream) const {
    for (const auto& slot : Slots(*this)) {
        stream.WriteLabel(Label(slot.labelId));
        if (slot.triple)
            stream.WriteFloat3(slot.triple[0], slot.triple[1], slot.triple[2]);
        else
            stream.WriteFloat(*slot.single);
        stream.WriteNewline();
    }
    return 1;
}

int SurfaceAttributes::ParseValue(VeskStream&, MemoryStream& line, std::int32_t labelId) {
    for (const auto& slot : Slots(*this)) {
        if (slot.labelId != labelId)
            continue;
        if (slot.triple)
            line.ReadFloat3(slot.triple[0], slot.triple[1], slot.triple[2]);
        else
            line.ReadFloat(*slot.single);
        if (slot.colour)
            for (int part = 0; part < 3; ++part)
                slot.triple[part] = ColourFraction(slot.triple[part]);
        return 0;
    }
    return 1;
}
