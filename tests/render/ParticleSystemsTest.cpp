// Particle systems of the ray-trace scene: one per material definition used through particle
// materials, their emitter patches, their empty boxes, and their life with the figure's
// hierarchy (rebuilt, found again, destroyed).
#include "RayTestSupport.h"

#include "materials/CheckerNode.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "render/ray/ParticleSystems.h"

#include <gtest/gtest.h>

namespace {

// Counts the rays that reach it.
struct Probe : BinNode {
    void Intersect(const Vec3&, const Vec3&, RayQuery&) override { ++entered; }
    void Release() override {}
    int entered = 0;
};

// The scene's systems in list order.
std::vector<ParticleSystem*> SystemsOf(Chor& scene) {
    std::vector<ParticleSystem*> systems;
    for (ParticleSystem* system = scene.firstParticleSystem; system; system = system->nextSystem)
        systems.push_back(system);
    return systems;
}

// What follows the scene's part in the root chain.
std::vector<BinNode*> RootChainAfterScene(Chor& scene) {
    std::vector<BinNode*> chain;
    for (BinNode* node = scene.nextNode; node; node = node->nextNode)
        chain.push_back(node);
    return chain;
}

ParticleMaterial::PatchCorners KeyOf(const ::Patch& patch) {
    return {patch.corners[0]->cpid, patch.corners[1]->cpid, patch.corners[2]->cpid,
            patch.corners[3]->cpid};
}

// A 3 x 3 sheet of patches and two material definitions, the first with a root node.
struct ParticleScene {
    ParticleScene() : first(new MaterialCache), second(new MaterialCache) {
        first->AppendChild(new CheckerNode);
    }
    ParticleMaterial* Use(MaterialCache* definition,
                          std::vector<ParticleMaterial::PatchCorners> keys) {
        auto* particles = new ParticleMaterial;
        particles->cache = definition;
        particles->entries = std::move(keys);
        s.Model().AddChildQuiet(particles);
        return particles;
    }
    ParticleMaterial::PatchCorners Key(int patch) { return KeyOf(*s.Model().GetPatch(patch)); }
    PatchGeometry* GeometryOf(int patch) {
        for (PatchBound* bound : PatchBoundsOf(*s.figure)) {
            if (bound->geometry->patch == s.Model().GetPatch(patch))
                return bound->geometry;
        }
        return nullptr;
    }

    // Declared first: the definitions outlive the model's particle materials.
    Owned<MaterialCache> first, second;
    RayScene s{4, 1.0f, 0.3f};
};

TEST(ParticleSystems, AModelWithoutParticleMaterialsGetsNone) {
    ParticleScene p;
    auto* plain = new Material;
    plain->cache = p.first.get();
    p.s.Model().AddChildQuiet(plain);
    ASSERT_EQ(p.s.Build(), 0);
    EXPECT_EQ(p.s.scene->firstParticleSystem, nullptr);
    EXPECT_TRUE(RootChainAfterScene(*p.s.scene).empty());
}

TEST(ParticleSystems, OneSystemPerDefinitionHoldingTheEmittersOfEveryUseInOrder) {
    ParticleScene p;
    p.s.Model().FindPatches();
    const ParticleMaterial::PatchCorners nowhere{90001, 90002, 90003, 90004};
    p.Use(p.first.get(), {p.Key(4), nowhere});
    p.Use(p.second.get(), {p.Key(0)});
    p.Use(p.first.get(), {p.Key(2)});
    ASSERT_EQ(p.s.Build(), 0);

    const auto systems = SystemsOf(*p.s.scene);
    ASSERT_EQ(systems.size(), 2u);
    ParticleSystem& a = *systems[0];
    ASSERT_EQ(a.emitterCount, 3);
    EXPECT_EQ(a.emitters[0], p.GeometryOf(4));
    EXPECT_NE(a.emitters[0], nullptr);
    // A key that matches no patch leaves its slot empty.
    EXPECT_EQ(a.emitters[1], nullptr);
    EXPECT_EQ(a.emitters[2], p.GeometryOf(2));
    EXPECT_EQ(a.materialRoot, p.first->GetRootNode());
    EXPECT_EQ(a.figure, p.s.figure);
    EXPECT_EQ(a.scene, p.s.scene.get());
    ASSERT_EQ(systems[1]->emitterCount, 1);
    EXPECT_EQ(systems[1]->emitters[0], p.GeometryOf(0));
    EXPECT_EQ(systems[1]->materialRoot, nullptr);
    EXPECT_EQ(RootChainAfterScene(*p.s.scene), (std::vector<BinNode*>{systems[0], systems[1]}));
    // The marks that kept a definition to one system are gone.
    EXPECT_FALSE(p.first->HasFlags(ObjectFlags::Visited));
    EXPECT_FALSE(p.second->HasFlags(ObjectFlags::Visited));
}

TEST(ParticleSystems, ASystemsBoxStaysEmptyAndNoRayEntersIt) {
    ParticleScene p;
    p.s.Model().FindPatches();
    p.Use(p.first.get(), {p.Key(0)});
    ASSERT_EQ(p.s.Build(), 0);
    ASSERT_EQ(p.s.scene->BuildRayScene(), 0);
    ParticleSystem& system = *SystemsOf(*p.s.scene).at(0);
    EXPECT_EQ(system.firstNode, nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(system.minimum[axis], 1e8f);
        EXPECT_EQ(system.maximum[axis], -1e8f);
    }
    // A probe below the system counts the rays that get inside its box.
    Probe probe;
    system.firstNode = &probe;
    RayQuery query;
    query.scene = p.s.scene.get();
    const Vec3 directions[] = {{0, 0, -1}, {1, 0, 0}, {1, 1, 1}, {-1, 2, -3}, {0.2f, -0.1f, -1}};
    int met = 0;
    for (const Vec3& direction : directions) {
        RayHit hit;
        met += query.FindNearestHit(Vec3(1.5f, 1.5f, 4), direction, hit, 1e8f);
    }
    EXPECT_EQ(probe.entered, 0);
    // The scene's own surfaces are still met through the chain.
    EXPECT_EQ(met, 2);
    system.firstNode = nullptr;
}

TEST(ParticleSystems, RebuildsAndPatchesFoundAgainLeaveOneSystemPerDefinition) {
    ParticleScene p;
    p.s.Model().FindPatches();
    const ParticleMaterial::PatchCorners key = p.Key(1);
    p.Use(p.first.get(), {key});
    p.Use(p.second.get(), {p.Key(3)});
    for (int build = 0; build < 2; ++build) {
        ASSERT_EQ(p.s.Build(), 0);
        EXPECT_EQ(SystemsOf(*p.s.scene).size(), 2u);
        EXPECT_EQ(RootChainAfterScene(*p.s.scene).size(), 2u);
    }
    // Finding the patches again releases the bounds the emitters name, and the systems.
    p.s.Model().modelFlags |= kModelPatchesStale;
    ASSERT_EQ(p.s.Model().FindPatches(), 1);
    EXPECT_EQ(p.s.scene->firstParticleSystem, nullptr);
    EXPECT_TRUE(RootChainAfterScene(*p.s.scene).empty());
    ASSERT_EQ(p.s.Build(), 0);
    const auto systems = SystemsOf(*p.s.scene);
    ASSERT_EQ(systems.size(), 2u);
    ASSERT_NE(systems[0]->emitters[0], nullptr);
    EXPECT_EQ(KeyOf(*systems[0]->emitters[0]->patch), key);
}

TEST(ParticleSystems, DestroyingAFigureFreesItsSystemsAndLeavesTheOthers) {
    // The sanitizer build reports a system left behind or freed twice.
    ParticleScene p;
    p.s.Model().FindPatches();
    p.Use(p.first.get(), {p.Key(0)});
    Figure* second = p.s.fixture.Place(*p.s.scene);
    p.s.Model().BindFigure(second);
    ASSERT_EQ(second->BuildRayHierarchy(), 0);
    ASSERT_EQ(p.s.Build(), 0);
    auto systems = SystemsOf(*p.s.scene);
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0]->figure, second);
    delete second;
    systems = SystemsOf(*p.s.scene);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->figure, p.s.figure);
    EXPECT_EQ(RootChainAfterScene(*p.s.scene), (std::vector<BinNode*>{systems[0]}));
}

} // namespace
