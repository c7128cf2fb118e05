// Making particle systems from a figure's particle materials, and taking them out again.
#include "render/ray/ParticleSystems.h"

#include "choreography/Chor.h"
#include "foundation/MemoryPool.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "render/PatchBounds.h"
#include "render/ray/RayScene.h"

#include <limits>

namespace {

// Marks a material definition that already has its system during one build.
constexpr std::uint32_t kSystemMade = ObjectFlags::Visited;

// Looks at direct children only. Several particle materials may point to the same definition, and
// each of them is visited.
template <class Visit> void ForEachParticleMaterial(FigureCache& model, Visit visit) {
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() == kTypeParticleMaterial)
            visit(*static_cast<ParticleMaterial*>(child));
    }
}

// The marks go whichever way the build ends.
struct MarkClearing {
    FigureCache& model;
    // Clears the flag on every definition the model's particle materials use, not just on those
    // marked by this build. A mark left behind would make a later build skip that definition.
    ~MarkClearing() {
        ForEachParticleMaterial(model, [](ParticleMaterial& particles) {
            if (particles.cache)
                particles.cache->ClearFlags(kSystemMade);
        });
    }
};

// Adds up all materials that share the definition: two with 3 and 2 patches need 5 slots.
// CollectEmitterPatches must select by the same condition, since the array is sized from this
// count.
std::size_t CountEmitterPatches(FigureCache& model, const MaterialCache* definition) {
    std::size_t count = 0;
    ForEachParticleMaterial(model, [&](ParticleMaterial& particles) {
        if (particles.cache == definition)
            count += particles.entries.size();
    });
    return count;
}

void AddEmitterPatches(ParticleSystem& system, const ParticleMaterial& particles, Figure& figure) {
    // There is no check against the array's size, so the slots must have been counted and
    // allocated before. A patch that is not found still takes a slot, as null, which keeps
    // emitterCount equal to the counted slots.
    for (const ParticleMaterial::PatchCorners& key : particles.entries)
        system.emitters[system.emitterCount++] = FindPatchBoundByCorners(figure.firstNode, key);
}

void CollectEmitterPatches(ParticleSystem& system, FigureCache& model,
                           const MaterialCache* definition, Figure& figure) {
    ForEachParticleMaterial(model, [&](ParticleMaterial& particles) {
        if (particles.cache == definition)
            AddEmitterPatches(system, particles, figure);
    });
}

} // namespace

// Being noexcept, it may return null; the new expression then skips the constructor and yields
// null, which is what BuildParticleSystems tests for.
void* ParticleSystem::operator new(std::size_t size) noexcept {
    return ParticleAlloc(size);
}

void ParticleSystem::operator delete(void* address) noexcept {
    ParticleFree(address);
}

ParticleSystem::ParticleSystem() {
    renderFlags = kInitialRenderFlags;
    // The list is emptied first so that the bounds are taken over no particles.
    ClearParticles();
    ComputeListBounds(firstParticle, minimum, maximum);
}

ParticleSystem::~ParticleSystem() {
    ClearParticles();
    GeneralFree(emitters);
}

// Forgets the particles without freeing them. The child list and childCount are not touched, so
// they stay out of step until BuildRayHierarchy runs.
void ParticleSystem::ClearParticles() {
    particleTally = 0;
    particleCount = 0;
    firstParticle = nullptr;
}

int ParticleSystem::BuildRayHierarchy() {
    firstNode = firstParticle;
    childCount = particleCount;
    ComputeListBounds(firstNode, minimum, maximum);
    // BuildBoundHierarchy reports success as 0, the reverse of this method's answer.
    return BuildBoundHierarchy(*this) == 0 ? 1 : 0;
}

// A node is tested before what lies below it, and its siblings come after. Order counts: a patch
// with corners 2, 3, 4, 1 does not match the key 1, 2, 3, 4.
PatchGeometry* FindPatchBoundByCorners(BinNode* list, const std::array<std::uint32_t, 4>& key) {
    for (BinNode* node = list; node; node = node->nextNode) {
        if (node->GetType() == kRenderTypePatchBound) {
            PatchGeometry* geometry = static_cast<PatchBound*>(node)->geometry;
            ControlPoint* const* corners = geometry->patch->corners;
            if (corners[0]->cpid == key[0] && corners[1]->cpid == key[1] &&
                corners[2]->cpid == key[2] && corners[3]->cpid == key[3])
                return geometry;
        }
        if (PatchGeometry* found = FindPatchBoundByCorners(node->firstNode, key))
            return found;
    }
    return nullptr;
}

// The figure's hierarchy must already stand, because emitters are found by walking it. A figure
// without a model needs no systems and counts as success.
int BuildParticleSystems(Chor& scene, Figure& figure) {
    FigureCache* model = figure.GetModel();
    if (!model)
        return 1;
    MarkClearing clearing{*model};
    int answer = 1;
    ForEachParticleMaterial(*model, [&](ParticleMaterial& particles) {
        MaterialCache* definition = particles.cache;
        // The visit cannot be broken off, so after a failure the remaining materials fall through
        // here. The mark lets only the first material of a definition make a system; that system
        // gathers the patches of the others too.
        if (answer == 0 || !definition || definition->HasFlags(kSystemMade))
            return;
        definition->SetFlags(kSystemMade);
        auto* system = new ParticleSystem;
        if (!system) {
            answer = 0;
            return;
        }
        const std::size_t slots = CountEmitterPatches(*model, definition);
        if (slots > 0) {
            // Keeps the array's size in bytes within a signed 32-bit number. A larger count leaves
            // emitters null and is handled below like exhausted memory.
            if (slots <= std::size_t(std::numeric_limits<std::int32_t>::max()) / sizeof(void*))
                system->emitters =
                    static_cast<PatchGeometry**>(GeneralAlloc(slots * sizeof(PatchGeometry*)));
            if (!system->emitters) {
                delete system;
                answer = 0;
                return;
            }
        }
        CollectEmitterPatches(*system, *model, definition, figure);
        // Walking the links rather than the systems lets an empty list and a filled one be
        // appended to in the same way.
        ParticleSystem** tail = &scene.firstParticleSystem;
        while (*tail)
            tail = &(*tail)->nextSystem;
        *tail = system;
        // RemoveParticleSystems finds the system again by this pointer.
        system->figure = &figure;
        system->materialRoot = definition->GetRootNode();
        system->scene = &scene;
        scene.AddParticleSystem(system);
    });
    return answer;
}

// Each system hangs in two chains, nextSystem and the root chain's nextNode, and must leave both
// before it is deleted. After a removal link stays put, since it already leads to the next system;
// this way neighbouring systems of one figure are all caught.
void RemoveParticleSystems(Chor& scene, const Figure* figure) {
    for (ParticleSystem** link = &scene.firstParticleSystem; *link;) {
        ParticleSystem* system = *link;
        if (system->figure != figure) {
            link = &system->nextSystem;
            continue;
        }
        scene.RemoveParticleSystem(system);
        *link = system->nextSystem;
        delete system;
    }
}

void RebuildParticleHierarchies(Chor& scene) {
    for (ParticleSystem* system = scene.firstParticleSystem; system; system = system->nextSystem) {
        // The old level has to go first, as BuildRayHierarchy overwrites firstNode and would lose
        // it.
        DeleteRayChildren(system->firstNode);
        system->BuildRayHierarchy();
    }
}

void Chor::AddParticleSystem(ParticleSystem* system) {
    // The scene is itself the head of the root chain, so there is always a node to append to.
    BinNode* last = this;
    while (last->nextNode)
        last = last->nextNode;
    last->nextNode = system;
    system->nextNode = nullptr;
    system->BuildRayHierarchy();
}

// The search compares successors, so the scene node itself can never be unhooked. A system that is
// not in the chain is left alone, its children included.
void Chor::RemoveParticleSystem(ParticleSystem* system) {
    for (BinNode* at = this; at->nextNode; at = at->nextNode) {
        if (at->nextNode == system) {
            at->nextNode = system->nextNode;
            system->nextNode = nullptr;
            DeleteRayChildren(system->firstNode);
            return;
        }
    }
}

void Chor::RemoveParticleSystemsOf(const Figure* figure) {
    RemoveParticleSystems(*this, figure);
}
