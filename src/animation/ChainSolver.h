// The kinematic-chain solver: the bones of a chain are links between particles at their pivots
// and ends, relaxed by springs, drag and a stabilised length constraint until one pinned
// particle is reached, then turned back into the bones' orientation directions.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

class Bone;
class ScriptObject;
struct ChainLink;

// Bits of ChainParticle::flags. End mark: a walk along the chain stops after the link that
// ends here. Pinned: integration, forces and constraints leave the particle where it is.
// Drag mark: set and cleared by the bone drag for a bone without a channel.
constexpr std::uint16_t kParticleEndMark = 0x1;
constexpr std::uint16_t kParticlePinned = 0x2;
constexpr std::uint16_t kParticleDragMark = 0x4;

// One joint: where a bone's pivot or end is, in world space. Every particle has unit mass in
// the integration.
struct ChainParticle {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Vec3 force{0, 0, 0};
    float mass = 1;
    // The bone whose pivot is the fixed start of this particle's chain.
    Bone* root = nullptr;
    // The link of the bone that ends here, or of the one that starts here when none ends here.
    ChainLink* link = nullptr;
    std::uint16_t flags = 0;
    ChainParticle* nextInSolver = nullptr;
};

// One bone of a chain, from its pivot particle to its end particle.
struct ChainLink {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    float stiffness = 0;
    float damping = 0;
    float restLength = 0;
    ChainParticle* start = nullptr;
    // Shared with the start of the next link.
    ChainParticle* end = nullptr;
    Bone* bone = nullptr;
    // The link of the connected child bone; null at the end of the chain.
    ChainLink* next = nullptr;
    ChainLink* nextInSolver = nullptr;
};

// Calls `visit` for each link from `head` along the chain, stopping after the first link whose
// end particle carries `stopFlags`, or after the last.
template <class Visit>
void ForEachLinkOfChain(ChainLink* head, std::uint16_t stopFlags, Visit visit) {
    for (ChainLink* link = head; link; link = link->next) {
        visit(link);
        if (link->end->flags & stopFlags)
            break;
    }
}

// The chains of every placed object of the process. Drags on the user-interface thread and
// chain constraints on a render worker both reach it: every operation holds its lock, and a
// caller that needs several in a row (sync, solve, pose) holds it across them.
class ChainSolver {
public:
    // The one solver of the process.
    static ChainSolver& Get();
    ~ChainSolver();

    std::recursive_mutex& Mutex() { return mutex_; }

    // Registers `bone` as a link of the chain rooted at `root`. False when memory runs out; the
    // bone then stays without a link and nothing of it is kept.
    bool RegisterBone(Bone& bone, Bone& root);
    // Frees every particle and link of the bones of `object` and clears their link pointers.
    void RemoveObject(const ScriptObject& object);

    // Relaxes the chain that `pinned` belongs to: steps until the summed length error of its
    // links is at most 0.25 per link, or 50 steps. Every solve starts with the same step size.
    // A chain placed at a number that is not finite is not solved; a step that would leave
    // the numbers is refused and ends the solve with the chain as it stood before it.
    void SolveChain(ChainParticle& pinned);
    // Writes the solved chain into the bones' orientation directions and keys them at the
    // frame. 0 when a key could not be set (earlier bones keep theirs), or with nothing
    // written when a particle of the chain is not at a finite place.
    int KeyChainToBones(ChainParticle& pinned, float frame, bool inChoreography);
    // Writes the solved chain into the bones for the running update, without keys: the posed
    // bones are marked evaluated, and the root and every bone below it not settled. A chain
    // with a particle not at a finite place leaves the bones' directions as they are.
    void PoseChainBones(ChainParticle& pinned);

    // For tests and measurements: the particles and links held, and the steps the last solve
    // took.
    std::size_t ParticleCount() const;
    std::size_t LinkCount() const;
    int lastSolveSteps = 0;

    float defaultMass = 1.0f;
    float defaultStiffness = 10.0f;
    float defaultDamping = 10.0f;
    static constexpr float kInitialStepSize = 0.03f;
    // The size the next integration step tries; set to the initial size by each solve.
    float stepSize = kInitialStepSize;
    float drag = 1.2f;
    // The integration time, started again with each solve.
    float time = 0;

private:
    ChainSolver() = default;

    enum class StepResult { Taken, NoWorkArrays, NotFinite };
    // One integration step of the chain headed by `head`. Nothing moves when the work arrays
    // could not be had, or when the step would have left the numbers.
    StepResult Step(ChainLink* head);
    // The derivative of the chain's state: positions and velocities of the links' end
    // particles in, their velocities and forces out.
    void ChainDerivatives(const float* state, float* derivative);
    void ApplySpringForces();
    void ApplyLengthConstraints();
    // The summed length error of the chain as its particles stand. The constraint values of
    // the last derivative evaluation are not used: they belong to a trial state inside the
    // step, which may be further from settled than the state the step ends with.
    float LengthError(ChainLink* head) const;
    // Whether every particle of the walk from `head` (stopping at `stopFlags`) has a finite
    // position and velocity.
    bool IsChainFinite(ChainLink* head, std::uint16_t stopFlags) const;
    bool EnsureCapacity(int particles);
    void FreeWorkArrays();

    std::recursive_mutex mutex_;
    ChainParticle* particles_ = nullptr;
    ChainLink* links_ = nullptr;

    // The chain being solved.
    ChainLink* chainHead_ = nullptr;
    int particleCount_ = 0;
    int linkCount_ = 0;
    int capacity_ = 0;

    // Work arrays, for the capacity's particles; one block from the general pool.
    void* workBlock_ = nullptr;
    float* state_ = nullptr;
    float* derivative_ = nullptr;
    float* error_ = nullptr;
    float* trial_ = nullptr;
    float* stages_[6] = {};
    // Per link: the six non-zero entries of its row of the constraint matrix and of its time
    // derivative (the columns of its start and end particle).
    float* jacobian_ = nullptr;
    float* jacobianRate_ = nullptr;
    float* constraint_ = nullptr;
    float* constraintRate_ = nullptr;
    float* rhsVelocity_ = nullptr;
    float* rhsForce_ = nullptr;
    float* velocities_ = nullptr;
    float* forces_ = nullptr;
};

// The forms the chain constraint and the bone drag call, each under the solver's lock.
void SolveChain(ChainParticle& pinned);
int KeyChainToBones(ChainParticle& pinned, float frame, bool inChoreography);
void PoseChainBones(ChainParticle& pinned);
