// Particle systems of the ray-trace scene: one per material definition that a placed model
// uses as a particle material, recording the patches that emit for it and hanging in the
// scene's root chain beside the scene node. No particles are ever added, so a system's box
// stays empty and no ray enters it.
#pragma once

#include "materials/SurfaceAttributes.h"
#include "render/RenderObject.h"

#include <array>
#include <cstdint>

class Chor;
class Figure;
class MaterialNode;
struct PatchGeometry;

class ParticleSystem : public BaseObject {
public:
    // From the particle pool; null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    ParticleSystem();
    // Clears the particles and frees the emitter array.
    ~ParticleSystem() override;

    // Its box is that of its particles, made by BuildRayHierarchy.
    void Update(float) override {}
    // The child list becomes the particle list, boxed and split like every level: 1, or 0 when
    // memory ran out.
    int BuildRayHierarchy();
    void ClearParticles();

    ParticleSystem* nextSystem = nullptr;
    Chor* scene = nullptr;
    Figure* figure = nullptr;
    // The root node of the material definition the system is made for; not owned.
    MaterialNode* materialRoot = nullptr;
    // Never filled: emission is not part of the system yet.
    BinNode* firstParticle = nullptr;
    std::int32_t particleCount = 0;
    SurfaceAttributes attributes;
    // A second count kept with the particles and reset with them.
    std::int32_t particleTally = 0;
    // The geometry records of the emitting patches' bounds, owned by the figure's hierarchy;
    // null where a key matched no patch. The array is owned.
    PatchGeometry** emitters = nullptr;
    std::int32_t emitterCount = 0;
};

// After the figure's hierarchy was built: one system per material definition the model uses
// through particle materials, appended to the scene's list and root chain. 1, or 0 when memory
// ran out (the systems made so far stay).
int BuildParticleSystems(Chor& scene, Figure& figure);
// Takes every system of the figure out of the scene's list and root chain and frees it.
void RemoveParticleSystems(Chor& scene, const Figure* figure);
// Between frames: each system's level is built again from its particles.
void RebuildParticleHierarchies(Chor& scene);
// The geometry record of the first patch bound below the list (depth first) whose patch has
// these four corner control-point ids in order; null when none has.
PatchGeometry* FindPatchBoundByCorners(BinNode* list, const std::array<std::uint32_t, 4>& key);
