// How a surface looks: two colours, the scalar properties, the transparency triple, the bits
// that say which values are set, and the first material that modifies the surface.
#pragma once

#include <cstdint>

class Material;
class MemoryStream;
class VeskStream;

// Bits of SurfaceAttributes::flags: which values are set.
constexpr std::uint16_t kAttributeDiffuseColor = 0x1;
constexpr std::uint16_t kAttributeSpecularColor = 0x2;
constexpr std::uint16_t kAttributeAmbiance = 0x4;
constexpr std::uint16_t kAttributeSpecular = 0x8;
constexpr std::uint16_t kAttributeTransparency = 0x10;
constexpr std::uint16_t kAttributeRoughness = 0x20;
constexpr std::uint16_t kAttributeRefraction = 0x40;
constexpr std::uint16_t kAttributeReflectivity = 0x80;
constexpr std::uint16_t kAttributeRoughnessScale = 0x200;
// Every value bit: a record read whole from a file has all of them.
constexpr std::uint16_t kAttributeAllValues = 0x2FF;

// The labels of the nine stored values, DiffuseColor to SpecularIntensity.
constexpr std::int32_t kLabelFirstAttribute = 1700;
constexpr std::int32_t kLabelLastAttribute = 1708;

struct SurfaceAttributes {
    // Writes the nine labelled values, each on a line of its own, whatever the flags say;
    // the roughness scale, the flags and the material are never stored. Answers 1.
    int Write(VeskStream& stream) const;
    // Reads the value of one of the nine labels from `line` and answers 0; any other label
    // answers 1 and reads nothing. The flags are the caller's: they are never changed here.
    int ParseValue(VeskStream& stream, MemoryStream& line, std::int32_t labelId);

    // ---- the surface page (dialog 238) of the property panel (SurfaceAttributesPanel.cpp)
    // The two colour wells take the colours they showed last; the spins get their ranges and
    // the record's values.
    void InitPanelControls() const;
    // Shows the record: an edit whose value is not set shows blank, a well whose colour is not
    // set keeps the colour it showed.
    void FillPanel() const;
    // Whether the control is one of the page's.
    static bool IsPanelControl(int id);
    // Takes a control's value into the record on any notification; true when that changed the
    // record, false when it held that value already or the control is not the page's. The
    // caller marks its object modified and redraws when it changed.
    bool OnPanelCommand(int id, int notificationCode);

    bool operator==(const SurfaceAttributes&) const = default;

    // Colours are stored blue, green, red.
    float diffuseColor[3] = {0, 0, 0};
    float specularColor[3] = {0, 0, 0};
    float ambiance = 0;
    float transparency[3] = {0, 0, 0};
    float reflectivity = 0;
    float roughness = 0;
    float roughnessScale = 1;
    float refraction = 1;
    float specularSize = 0;
    float specularIntensity = 1;
    // The owner's first Material child, or null. Not owned.
    Material* material = nullptr;
    std::uint16_t flags = 0;
};
