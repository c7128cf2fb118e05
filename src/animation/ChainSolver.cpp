// The solver's particles, links and work arrays, and the relaxation of one chain: forces,
// length constraints and the adaptive integration of the chain's free particles.
#include "animation/ChainSolver.h"

#include "animation/CashKarp.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "model/Bone.h"
#include "model/BoneCache.h"

#include <cmath>

namespace {

// Relaxes chains of bones held as particles joined by links, and owns both lists. Registration
// builds a chain from its far end towards the root, so that neighbouring links share the particle
// at their joint. A solve walks from the root's link, copies the links' end particles into a flat
// state array and hands it to the adaptive integrator. The integrator calls back for derivatives:
// each callback puts a trial state into the particles, then computes spring forces and after them
// the length correction. These calls share the work arrays and the current chain head, so a solve
// runs under the mutex.
constexpr int kMaximumSteps = 50;
constexpr float kStepTolerance = 3.0f;
// The length-constraint gain: the constraint values hold -20 times the length errors.
constexpr float kConstraintGain = -20.0f;
// A solve stops once the summed length error of the chain is within this much per link.
constexpr float kSettledLengthErrorPerLink = 0.25f;

Vec3 ReadVec3(const float* values) {
    return {values[0], values[1], values[2]};
}

void WriteVec3(float* values, const Vec3& v) {
    values[0] = v.x;
    values[1] = v.y;
    values[2] = v.z;
}

bool IsPinned(const ChainParticle* particle) {
    return (particle->flags & kParticlePinned) != 0;
}

bool IsFiniteVec3(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Copies the state's positions and velocities into the links' end particles that are free.
void PlaceFreeEndParticles(ChainLink* head, const float* state) {
    // Slot i belongs to the i-th link of the walk and holds six floats: for i = 2 the position is
    // at 12 to 14 and the velocity at 15 to 17.
    int i = 0;
    ForEachLinkOfChain(head, kParticleEndMark, [&](ChainLink* link) {
        if (!IsPinned(link->end)) {
            link->end->position = ReadVec3(state + 6 * i);
            link->end->velocity = ReadVec3(state + 6 * i + 3);
        }
        // Pinned ends are counted too, which keeps the slots in step with the order in which Step
        // and ChainDerivatives fill them.
        ++i;
    });
}

} // namespace

// Because this is noexcept, a null result makes the new expression yield null without running the
// initialisers. The null checks in RegisterBone depend on that.
void* ChainParticle::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void ChainParticle::operator delete(void* address) noexcept {
    GeneralFree(address);
}

void* ChainLink::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void ChainLink::operator delete(void* address) noexcept {
    GeneralFree(address);
}

// The static is built once, on the first call, even when two threads arrive together.
ChainSolver& ChainSolver::Get() {
    static ChainSolver solver;
    return solver;
}

ChainSolver::~ChainSolver() {
    FreeWorkArrays();
}

// ---- registration

bool ChainSolver::RegisterBone(Bone& bone, Bone& root) {
    std::lock_guard lock(mutex_);
    // The last Chained child that sits exactly on the bone's end continues the chain.
    Bone* connected = nullptr;
    for (Bone* child = bone.FirstChildBone(); child; child = child->NextSiblingBone()) {
        bool chained = child->definition && (child->definition->boneFlags & kBoneChained);
        if (chained && child->translate.Equals(Vec3(0, 0, 0)))
            connected = child;
    }
    // A child must be registered before its parent: without a link on the child yet, this bone
    // gets an end particle of its own and the two stay unconnected.
    ChainLink* continued = connected ? connected->chainLink : nullptr;
    auto* start = new ChainParticle;
    auto* end = continued ? continued->start : new ChainParticle;
    auto* link = new ChainLink;
    if (!start || !end || !link) {
        // Deleting null does nothing, so this covers whichever allocation failed. A continued end
        // particle belongs to the child's link and must survive.
        delete start;
        if (!continued)
            delete end;
        delete link;
        return false;
    }
    start->mass = defaultMass;
    start->root = &root;
    // The root's pivot is the fixed start of the chain; other pivots stay free to move.
    if (&bone == &root)
        start->flags |= kParticlePinned;
    if (!continued) {
        end->mass = defaultMass;
        end->root = &root;
    }
    link->bone = &bone;
    link->start = start;
    link->end = end;
    link->stiffness = defaultStiffness;
    link->damping = defaultDamping;
    link->next = continued;
    bone.chainLink = link;
    start->link = link;
    // On a shared joint this replaces the child's link, so the particle now counts towards the
    // bone that ends there. RemoveObject goes by this pointer.
    end->link = link;
    start->nextInSolver = particles_;
    particles_ = start;
    // A shared joint is already in the list from the child's registration; adding it again would
    // tie the list into a loop.
    if (!continued) {
        end->nextInSolver = particles_;
        particles_ = end;
    }
    link->nextInSolver = links_;
    links_ = link;
    return true;
}

void ChainSolver::RemoveObject(const ScriptObject& object) {
    std::lock_guard lock(mutex_);
    auto belongs = [&](const ChainLink* link) {
        return link && link->bone && link->bone->owner == &object;
    };
    // Particles go before links, because the ownership test reads through particle->link. `at`
    // points at the pointer that leads to the current node, so unlinking the first node needs no
    // special case.
    for (ChainParticle** at = &particles_; *at;) {
        ChainParticle* particle = *at;
        if (belongs(particle->link)) {
            *at = particle->nextInSolver;
            delete particle;
        } else {
            at = &particle->nextInSolver;
        }
    }
    for (ChainLink** at = &links_; *at;) {
        ChainLink* link = *at;
        if (belongs(link)) {
            *at = link->nextInSolver;
            // The bone may have been given another link since; that one must not be cleared here.
            if (link->bone->chainLink == link)
                link->bone->chainLink = nullptr;
            if (chainHead_ == link)
                chainHead_ = nullptr;
            delete link;
        } else {
            at = &link->nextInSolver;
        }
    }
}

std::size_t ChainSolver::ParticleCount() const {
    std::size_t count = 0;
    for (ChainParticle* particle = particles_; particle; particle = particle->nextInSolver)
        ++count;
    return count;
}

std::size_t ChainSolver::LinkCount() const {
    std::size_t count = 0;
    for (ChainLink* link = links_; link; link = link->nextInSolver)
        ++count;
    return count;
}

// ---- work arrays

void ChainSolver::FreeWorkArrays() {
    GeneralFree(workBlock_);
    workBlock_ = nullptr;
    capacity_ = 0;
}

// The block grows but does not shrink, and its old contents are dropped, so the arrays have to be
// filled after this call. After a failed allocation the capacity is 0 and the next call tries
// again.
bool ChainSolver::EnsureCapacity(int particles) {
    if (particles <= capacity_)
        return true;
    FreeWorkArrays();
    // Needs at least two particles, which Step ensures by counting one more than the links of a
    // non-empty chain. Four particles give 3 links, 18 state floats and 12 coordinates: 180 + 36 +
    // 12 + 24 = 252 floats.
    const std::size_t links = static_cast<std::size_t>(particles) - 1;
    const std::size_t stateSize = 6 * links;
    const std::size_t columns = 3 * static_cast<std::size_t>(particles);
    // state, derivative, error, trial and six stages; two matrices of six entries per row;
    // four vectors per link; two vectors per particle coordinate.
    const std::size_t floats = 10 * stateSize + 12 * links + 4 * links + 2 * columns;
    auto* block = static_cast<float*>(GeneralAlloc(floats * sizeof(float)));
    if (!block)
        return false;
    workBlock_ = block;
    float* next = block;
    // Cuts consecutive pieces off the block without a bounds check, so a new array must also be
    // added to the sum in `floats`.
    auto take = [&](std::size_t count) {
        float* taken = next;
        next += count;
        return taken;
    };
    state_ = take(stateSize);
    derivative_ = take(stateSize);
    error_ = take(stateSize);
    trial_ = take(stateSize);
    for (float*& stage : stages_)
        stage = take(stateSize);
    jacobian_ = take(6 * links);
    jacobianRate_ = take(6 * links);
    constraint_ = take(links);
    constraintRate_ = take(links);
    rhsVelocity_ = take(links);
    rhsForce_ = take(links);
    velocities_ = take(columns);
    forces_ = take(columns);
    capacity_ = particles;
    return true;
}

// ---- relaxation

void ChainSolver::SolveChain(ChainParticle& pinned) {
    std::lock_guard lock(mutex_);
    // Each solve starts its own time: a time that only grew would, after a long run, swallow
    // every step that had to shrink.
    time = 0;
    // Nor does a solve inherit the step size that the last one ended with: the same chain would
    // be posed differently after other chains were solved.
    stepSize = kInitialStepSize;
    lastSolveSteps = 0;
    // The walk starts at the root bone's link, whichever particle of the chain was passed in.
    ChainLink* head = pinned.root ? pinned.root->chainLink : nullptr;
    if (!head || !IsChainFinite(head, kParticleEndMark))
        return;
    for (int step = 0; step < kMaximumSteps; ++step) {
        ++lastSolveSteps;
        const StepResult result = Step(head);
        if (result == StepResult::NotFinite)
            break;
        // Nothing has moved, so there is no error to test; the next pass tries the allocation
        // again.
        if (result == StepResult::NoWorkArrays)
            continue;
        // Tested after a step, so even a settled chain takes one. With four links the solve ends
        // at a summed error of 1.0 or less.
        if (LengthError(head) <= kSettledLengthErrorPerLink * static_cast<float>(linkCount_))
            break;
    }
}

ChainSolver::StepResult ChainSolver::Step(ChainLink* head) {
    chainHead_ = head;
    int links = 0;
    ForEachLinkOfChain(head, kParticleEndMark, [&](ChainLink*) { ++links; });
    linkCount_ = links;
    particleCount_ = links + 1;
    if (!EnsureCapacity(particleCount_))
        return StepResult::NoWorkArrays;
    const std::size_t n = 6 * static_cast<std::size_t>(links);
    // The state holds end particles alone. The start of the head link has no slot, so integration
    // cannot move it.
    int i = 0;
    ForEachLinkOfChain(head, kParticleEndMark, [&](ChainLink* link) {
        WriteVec3(state_ + 6 * i, link->end->position);
        WriteVec3(state_ + 6 * i + 3, link->end->velocity);
        ++i;
    });
    // The time argument is ignored: the forces depend on positions and velocities alone.
    auto derivatives = [this](float, const float* state, float* derivative) {
        ChainDerivatives(state, derivative);
    };
    ChainDerivatives(state_, derivative_);
    CashKarpScratch scratch{stages_[0], stages_[1], stages_[2], stages_[3], stages_[4], stages_[5]};
    AdaptiveStepOutcome outcome =
        AdaptiveStepControl(state_, derivative_, n, time, stepSize, kStepTolerance, trial_, error_,
                            scratch, derivatives);
    // A refused step leaves the step size as it was.
    if (outcome.accepted)
        stepSize = outcome.nextSize;
    // The trials left the particles at their last stage; the state is the step's result, or
    // where the chain stood before a refused step.
    PlaceFreeEndParticles(head, state_);
    return outcome.nonFinite ? StepResult::NotFinite : StepResult::Taken;
}

bool ChainSolver::IsChainFinite(ChainLink* head, std::uint16_t stopFlags) const {
    bool finite = true;
    ForEachLinkOfChain(head, stopFlags, [&](ChainLink* link) {
        // The visitor cannot stop the walk, but once `finite` is false the && skips the remaining
        // tests.
        for (const ChainParticle* particle : {link->start, link->end})
            finite = finite && IsFiniteVec3(particle->position) && IsFiniteVec3(particle->velocity);
    });
    return finite;
}

float ChainSolver::LengthError(ChainLink* head) const {
    float sum = 0;
    ForEachLinkOfChain(head, kParticleEndMark, [&](ChainLink* link) {
        // Absolute values keep a stretched link from cancelling a compressed one: errors of +2 and
        // -2 sum to 4.
        sum += std::fabs((link->start->position - link->end->position).Length() - link->restLength);
    });
    return sum;
}

void ChainSolver::ChainDerivatives(const float* state, float* derivative) {
    // The order matters: both force passes read the particles, and the length correction builds on
    // the forces the springs leave behind.
    PlaceFreeEndParticles(chainHead_, state);
    ApplySpringForces();
    ApplyLengthConstraints();
    int i = 0;
    ForEachLinkOfChain(chainHead_, kParticleEndMark, [&](ChainLink* link) {
        WriteVec3(derivative + 6 * i, link->end->velocity);
        // With unit mass the force is itself the acceleration, so nothing is divided by the mass.
        WriteVec3(derivative + 6 * i + 3, link->end->force);
        ++i;
    });
}

void ChainSolver::ApplySpringForces() {
    chainHead_->start->force = Vec3(0, 0, 0);
    // Drag is assigned, which also clears the force of the previous evaluation. It needs a pass of
    // its own, since a joint collects spring forces from two links afterwards.
    ForEachLinkOfChain(chainHead_, kParticleEndMark, [&](ChainLink* link) {
        if (!IsPinned(link->end))
            link->end->force = link->end->velocity * -drag;
    });
    ForEachLinkOfChain(chainHead_, kParticleEndMark, [&](ChainLink* link) {
        ChainParticle* start = link->start;
        ChainParticle* end = link->end;
        Vec3 d = start->position - end->position;
        // Two particles on one spot have no direction to pull along.
        if (d.Equals(Vec3(0, 0, 0)))
            return;
        float length = d.Length();
        float s = (length - link->restLength) * link->stiffness;
        if (link->damping != 0) {
            // The damping term: the speed at which the ends separate along the link, negative when
            // they approach, times the damping.
            float v = (start->velocity - end->velocity).Dot(d) * link->damping / length;
            // When the error is still growing, the spring term is halved before damping is added.
            // With length 12, rest length 10, stiffness 10 and damping 10, ends separating at
            // speed 1 give s = 20, v = 10 and a total of 10 + 10 = 20; approaching at speed 1 they
            // give 20 - 10 = 10.
            if (v * s > 0)
                s = s / 2;
            s = s + v;
        }
        // `d` points from end to start, so a positive s pulls the start towards the end, and the
        // end gets the opposite force.
        Vec3 force = d * (-s / length);
        if (!IsPinned(start))
            start->force += force;
        if (!IsPinned(end))
            end->force -= force;
    });
}

void ChainSolver::ApplyLengthConstraints() {
    // Column 0 stands for the chain's start, taken as at rest and free of force.
    WriteVec3(velocities_, Vec3(0, 0, 0));
    WriteVec3(forces_, Vec3(0, 0, 0));
    int i = 0;
    ForEachLinkOfChain(chainHead_, kParticleEndMark, [&](ChainLink* link) {
        ChainParticle* start = link->start;
        ChainParticle* end = link->end;
        WriteVec3(velocities_ + 3 * (i + 1), end->velocity);
        WriteVec3(forces_ + 3 * (i + 1), end->force);
        Vec3 d = start->position - end->position;
        Vec3 dv = start->velocity - end->velocity;
        float length = d.Length();
        float* row = jacobian_ + 6 * i;
        float* rateRow = jacobianRate_ + 6 * i;
        Vec3 u(0, 0, 0), w(0, 0, 0);
        // A link of no length has no direction and so no constraint row.
        if (length != 0) {
            // `u` is the link's unit direction and `w` its rate of change: the part of the
            // relative velocity across the link, divided by the length.
            u = d * (1 / length);
            w = (dv - d * (d.Dot(dv) / d.Dot(d))) * (1 / length);
        }
        // Zero entries for a pinned particle keep the correction from adding force to it.
        WriteVec3(row, IsPinned(start) ? Vec3(0, 0, 0) : u);
        WriteVec3(row + 3, IsPinned(end) ? Vec3(0, 0, 0) : -u);
        WriteVec3(rateRow, IsPinned(start) ? Vec3(0, 0, 0) : w);
        WriteVec3(rateRow + 3, IsPinned(end) ? Vec3(0, 0, 0) : -w);
        constraint_[i] = length - link->restLength;
        constraintRate_[i] = u.Dot(dv);
        ++i;
    });
    for (int k = 0; k < linkCount_; ++k) {
        const float* row = jacobian_ + 6 * k;
        const float* rateRow = jacobianRate_ + 6 * k;
        // Link k joins particles k and k + 1, whose coordinates lie side by side, so six floats
        // from 3 * k cover both ends.
        const float* velocity = velocities_ + 3 * k;
        const float* force = forces_ + 3 * k;
        float a = 0, b = 0;
        for (int c = 0; c < 6; ++c) {
            a += rateRow[c] * velocity[c];
            b += row[c] * force[c];
        }
        rhsVelocity_[k] = -a;
        rhsForce_[k] = -b;
        constraint_[k] *= kConstraintGain;
        constraintRate_[k] *= kConstraintGain;
    }
    // A separate loop, so that each multiplier rests on the forces before any correction. The
    // terms are summed directly, with no system solved across links. A resting, force-free link of
    // length 10.5 and rest length 10 gets 0.5 * -20 = -10, which draws its free ends together.
    for (int k = 0; k < linkCount_; ++k) {
        float lambda = constraint_[k] + rhsForce_[k] + constraintRate_[k] + rhsVelocity_[k];
        const float* row = jacobian_ + 6 * k;
        float* force = forces_ + 3 * k;
        for (int c = 0; c < 6; ++c)
            force[c] += row[c] * lambda;
    }
    // The correction gathered in column 0 is not copied back, as the chain's start is not
    // integrated.
    i = 0;
    ForEachLinkOfChain(chainHead_, kParticleEndMark, [&](ChainLink* link) {
        link->end->force = ReadVec3(forces_ + 3 * (i + 1));
        ++i;
    });
}

// ---- the locked forms

void SolveChain(ChainParticle& pinned) {
    // The member takes the mutex, which is recursive, so a caller already holding it across
    // several operations can call this form.
    ChainSolver::Get().SolveChain(pinned);
}

int KeyChainToBones(ChainParticle& pinned, float frame, bool inChoreography) {
    return ChainSolver::Get().KeyChainToBones(pinned, frame, inChoreography);
}

void PoseChainBones(ChainParticle& pinned) {
    ChainSolver::Get().PoseChainBones(pinned);
}
