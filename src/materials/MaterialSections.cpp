// The node and node-channel sections of a material tree, and the headers that make the objects
// of material sections.
#include "materials/MaterialSections.h"

#include "foundation/ObjectFactory.h"
#include "foundation/VeskStream.h"
#include "materials/AttributeNode.h"
#include "materials/BlobbyNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/NoiseNode.h"
#include "materials/SphericalNode.h"
#include "materials/TurbulenceNode.h"

namespace {

// Writes and reads the sections of material nodes and their channels, and registers the functions
// that make an object when its opening header is met. The type-to-header table serves all three
// uses through NodeSectionHeader, so saving, parsing and registration agree. A made object then
// receives its section's lines through ParseArg until it answers kParseEnd at its closing header.
// A channel is made for the node whose section is being read and is handed to that node only at
// its own closing header.
struct NodeSection {
    int typeId;
    std::int32_t header;
};

// Each row also claims the next number for the closing header, so 1510 is closed by 1511. A new
// row must leave both numbers free.
constexpr NodeSection kNodeSections[] = {
    {kTypeAttributeNode, 1510}, {kTypeCheckerNode, 1515},   {kTypeGradientNode, 1520},
    {kTypeNoiseNode, 1525},     {kTypeSphericalNode, 1530}, {kTypeTurbulenceNode, 1535},
    {kTypeBlobbyNode, 1545},
};

// The reader is not needed here. The new node is returned as a raw pointer, and the caller takes
// it over.
template <class Node> VeskObject* MakeNode(VeskObject&) {
    return new Node;
}

// A section read from a file says whether the material is embedded; until then it is bound to
// a file.
VeskObject* MakeMaterialCache(VeskObject&) {
    auto* cache = new MaterialCache;
    if (cache)
        cache->ClearEmbedded();
    return cache;
}

VeskObject* MakeMaterial(VeskObject&) {
    return new Material;
}

VeskObject* MakeParticleMaterial(VeskObject&) {
    return new ParticleMaterial;
}

// The channel animates the node whose section holds it; anywhere else it has no node and is
// skipped.
VeskObject* MakeNodeChannel(VeskObject& reader) {
    MaterialNode* node = AsMaterialNode(&reader);
    return node ? new MaterialNodeChannel(*node) : nullptr;
}

} // namespace

std::int32_t NodeSectionHeader(int typeId) {
    for (const NodeSection& section : kNodeSections)
        if (section.typeId == typeId)
            return section.header;
    return 0;
}

// Only opening headers have makers; a closing header is recognised by the ParseArg of the object
// being read.
void RegisterMaterialKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderMaterial, MakeMaterialCache);
    registry.AddMaker(kHeaderMaterialShortcut, MakeMaterial);
    registry.AddMaker(kHeaderParticleShortcut, MakeParticleMaterial);
    registry.AddMaker(kHeaderMaterialNodeChannel, MakeNodeChannel);
    // The header comes from the table instead of being written again here. A node type without a
    // row in that table would be registered under 0.
    registry.AddMaker(NodeSectionHeader(kTypeAttributeNode), MakeNode<AttributeNode>);
    registry.AddMaker(NodeSectionHeader(kTypeCheckerNode), MakeNode<CheckerNode>);
    registry.AddMaker(NodeSectionHeader(kTypeGradientNode), MakeNode<GradientNode>);
    registry.AddMaker(NodeSectionHeader(kTypeNoiseNode), MakeNode<NoiseNode>);
    registry.AddMaker(NodeSectionHeader(kTypeSphericalNode), MakeNode<SphericalNode>);
    registry.AddMaker(NodeSectionHeader(kTypeTurbulenceNode), MakeNode<TurbulenceNode>);
    registry.AddMaker(NodeSectionHeader(kTypeBlobbyNode), MakeNode<BlobbyNode>);
}

// The base class writes the body between the two headers. The closing header must be the opening
// one plus one, as ParseArg expects.
bool MaterialNode::Save(VeskStream& stream) {
    const std::int32_t header = NodeSectionHeader(GetTypeId());
    stream.WriteHeader(Header(header)).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(header + 1)).WriteLineEnd();
    return true;
}

// The base class is asked first, and any answer of its other than kParseTaken is replaced by this
// method's own.
int MaterialNode::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    const std::int32_t header = NodeSectionHeader(GetTypeId());
    // The test for 0 keeps a type without a section from taking id 1 as its closing header.
    return header != 0 && id == header + 1 ? kParseEnd : kParseNotTaken;
}

bool MaterialNodeChannel::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderMaterialNodeChannel)).WriteLineEnd();
    Channel::Save(stream);
    stream.WriteHeader(Header(kHeaderEndMaterialNodeChannel)).WriteLineEnd();
    return true;
}

int MaterialNodeChannel::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (Channel::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    if (id != kHeaderEndMaterialNodeChannel)
        return kParseNotTaken;
    // The node adopts the channel only after the whole section has been read, so it never receives
    // one with part of its lines still to come. A channel whose parent is not a material node is
    // not adopted.
    if (MaterialNode* node = AsMaterialNode(GetParent()))
        node->AdoptChannel(this);
    return kParseEnd;
}
