// A material shortcut: the object under a model or a group through which its surfaces use a
// material definition, with its own scale, offset and axis choice; and the particle material,
// a shortcut whose listed patches emit particles.
#pragma once

#include "foundation/Vector.h"
#include "foundation/VeskObject.h"
#include "platform/ids/ObjectCommandIds.h"

#include <array>
#include <cstdint>
#include <vector>

class MaterialCache;

constexpr int kTypeMaterial = 48;
constexpr int kTypeParticleMaterial = 71;

// Bits of Material::bits.
struct MaterialBits {
    // Evaluate in world coordinates instead of object coordinates.
    static constexpr std::uint32_t GlobalAxis = 0x1;
    // Read from files, never written.
    static constexpr std::uint32_t BumpMap = 0x2;
};

class Material : public VeskObject {
public:
    // The reader's shortcut: no cache, scale 1 until the file gives another.
    Material() = default;

    // A shortcut to `cache`, scale 1, named "Shortcut to " and the title of the cache's name.
    // With a parent: linked next to the parent's children of its type, its name made unique
    // among the parent's materials with " (2)", " (3)" ..., shown in the project tree and
    // selected. Null when it cannot be made.
    static Material* ConstructShortcut(MaterialCache* cache, VeskObject* parent);

    int GetTypeId() const override { return kTypeMaterial; }
    int GetTreeImage() const override { return 30; }
    // ---- the shortcut in the tree and the panel (MaterialShortcutPage.cpp)
    // 216 "Material Shortcut Properties"; one page, "General" (250).
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    // Jump To Material (32976) selects the material. The page's controls set the centre, the
    // scale and the axis bit, and answer 0 so that the panel's routing goes on.
    int HandleCommand(int id, int notificationCode) override;
    void FillPropertyPanel(int dialogId) override;
    int GetContextMenuId() const override { return 236; }
    int GetDefaultCommand() const override { return kCommandJump; }
    // Edit Material: a new window on the material.
    CVeskDoc* OpenDocument() override;
    // Its section names the material: a renamed material marks the shortcut modified.
    void ObjectRenamed(const RenameNews& news) override;
    // The "MATERIALSHORTCUT" section (MaterialShortcutFile.cpp): Name, ShortcutTo (the cache's
    // name), Offset, Scale, GlobalAxis, the VeskObject part.
    bool Save(VeskStream& stream) override;
    // A ShortcutTo that names no material of the project and no readable material file drops
    // the shortcut with the rest of its section (kParseDiscard).
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The definition; not owned.
    MaterialCache* cache = nullptr;
    // Shown as the centre in the shortcut panel; the renderer uses only the scale.
    Vec3 offset{0, 0, 0};
    // The renderer divides the material-space point by it.
    float scale = 1;
    std::uint32_t bits = 0;
};

class ParticleMaterial : public Material {
public:
    // The four corner control-point ids of one emitting patch.
    using PatchCorners = std::array<std::uint32_t, 4>;

    int GetTypeId() const override { return kTypeParticleMaterial; }
    // The "PARTICLESHORTCUT" section: Name, ShortcutTo, Count and one line of four ids per
    // entry, the VeskObject part.
    bool Save(VeskStream& stream) override;
    // As a material shortcut's, with the entries after Count. A Count that is negative or
    // larger than the data left drops the shortcut with the rest of its section.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The patches that emit particles.
    std::vector<PatchCorners> entries;
};
