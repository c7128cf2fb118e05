// The section headers and labels of the material sections, shared by their readers and writers,
// and the factory entries that make the objects of those sections.
#pragma once

#include "foundation/KeywordIds.h"

#include <cstdint>

class ObjectRegistry;

constexpr std::int32_t kHeaderMaterial = 1502;
constexpr std::int32_t kHeaderEndMaterial = 1503;
constexpr std::int32_t kHeaderMaterialFile = 1504;
constexpr std::int32_t kHeaderEndMaterialFile = 1505;
constexpr std::int32_t kHeaderMaterialShortcut = 1506;
constexpr std::int32_t kHeaderEndMaterialShortcut = 1507;
constexpr std::int32_t kHeaderMaterialNodeChannel = 1508;
constexpr std::int32_t kHeaderEndMaterialNodeChannel = 1509;
constexpr std::int32_t kHeaderParticleShortcut = 1512;
constexpr std::int32_t kHeaderEndParticleShortcut = 1513;

constexpr std::int32_t kLabelMaterialEmbedded = 8;
constexpr std::int32_t kLabelMaterialCount = 9;
constexpr std::int32_t kLabelOffset = 13;
constexpr std::int32_t kLabelScale = 28;
constexpr std::int32_t kLabelGlobalAxis = 1517;
constexpr std::int32_t kLabelBumpMap = 1518;

// The opening header of a node's section by the node's type code; 0 for no node class. Each
// closing header is the opening one plus one.
std::int32_t NodeSectionHeader(int typeId);

// Registers the headers that make material objects: "MATERIAL", "MATERIALSHORTCUT",
// "PARTICLESHORTCUT", "MATERIALNODECHANNEL" (inside a node's section only) and the seven node
// headers. "WAVE" makes nothing, so its sections are skipped.
void RegisterMaterialKinds(ObjectRegistry& registry);
