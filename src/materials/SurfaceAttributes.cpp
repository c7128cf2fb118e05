// The surface attribute record's nine labelled values in the tagged stream.
#include "materials/SurfaceAttributes.h"

#include "foundation/MemoryStream.h"

#include <array>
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
    };
    return std::array<Slot, 9>{{
        {kLabelDiffuseColor, record.diffuseColor, nullptr},
        {kLabelAmbiance, nullptr, &record.ambiance},
        {kLabelRoughness, nullptr, &record.roughness},
        {kLabelReflectivity, nullptr, &record.reflectivity},
        {kLabelTransparency, record.transparency, nullptr},
        {kLabelRefraction, nullptr, &record.refraction},
        {kLabelSpecularColor, record.specularColor, nullptr},
        {kLabelSpecularSize, nullptr, &record.specularSize},
        {kLabelSpecularIntensity, nullptr, &record.specularIntensity},
    }};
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
        return 0;
    }
    return 1;
}
