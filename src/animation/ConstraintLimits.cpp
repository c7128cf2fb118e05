// The angle-limit constraints: their ranges, how each keeps a pose inside them, and their
// sections.
#include "animation/PathConstraint.h"
#include "animation/SphericalAngles.h"
#include "foundation/Angles.h"
#include "foundation/MemoryStream.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"

#include <algorithm>
#include <cmath>

namespace {

// Joint limits force a bone's direction and roll into stored ranges, expressed as spherical
// angles, vector components or Euler angles. The LimitsConstraint template holds the two arrays
// and does the applying, saving, parsing and copying, while each derived class supplies its
// defaults and its own Limit. Apply passes the bone's orient and roll by reference, so Limit
// changes the pose in place before the next constraint is handed back. The meaning of an array
// element is its position alone, in memory as in the saved lines.
constexpr std::int32_t kLabelMin = 1627;
constexpr std::int32_t kLabelMax = 1628;

// Raised to the minimum, then lowered to the maximum, so the maximum wins when the two cross.
float Limited(float value, float minimum, float maximum) {
    // With a minimum of 10 and a maximum of 0, a value of 5 rises to 10 and then drops to 0.
    return std::min(std::max(value, minimum), maximum);
}

// The roll that turns +y towards v seen along z, in degrees.
float RollFrom(const Vec3& v) {
    // Turning +y by an angle a about z gives (-sin a, cos a), hence the negated x: v = (-1, 0, 0)
    // yields 90 and v = (0, 1, 0) yields 0.
    return static_cast<float>(Atan2Degrees<double>(-v.x, v.y));
}

// The order is theta, phi, roll here; x, y, z, roll for the vector limits; and x, y, z angles for
// the Euler limits. Limit reads the arrays by these positions.
const float kSphericalMinimum[3] = {0, -180, -180};
const float kSphericalMaximum[3] = {180, 180, 180};
const float kVectorMinimum[4] = {-1, -1, -1, -180};
const float kVectorMaximum[4] = {1, 1, 1, 180};
const float kEulerMinimum[3] = {-180, -180, -180};
const float kEulerMaximum[3] = {180, 180, 180};

} // namespace

float RollFromDirection(const Vec3& v) {
    return RollFrom(v);
}

template <int Count>
LimitsConstraint<Count>::LimitsConstraint(const float (&defaultMinimum)[Count],
                                          const float (&defaultMaximum)[Count]) {
    // The parameters are array references, so a default table of the wrong length does not
    // compile.
    std::copy(defaultMinimum, defaultMinimum + Count, minimum);
    std::copy(defaultMaximum, defaultMaximum + Count, maximum);
}

SphericalLimits::SphericalLimits() : LimitsConstraint<3>(kSphericalMinimum, kSphericalMaximum) {}
VectorLimits::VectorLimits() : LimitsConstraint<4>(kVectorMinimum, kVectorMaximum) {}
EulerLimits::EulerLimits() : LimitsConstraint<3>(kEulerMinimum, kEulerMaximum) {}

template <int Count> int LimitsConstraint<Count>::Apply(Bone& bone, Constraint*& next) {
    Limit(bone.orient, bone.roll);
    next = NextConstraint();
    return 1;
}

void SphericalLimits::Limit(Vec3& orient, float& roll) const {
    // Theta is the angle away from +z and phi the turn about z. Only ratios enter the arctangents,
    // so the length of orient is lost and the rebuilt vector has length 1. For (-1, 0, 0) both
    // angles are 90; if clamping leaves theta at 45, the result is about (-0.71, 0, 0.71).
    float planar = std::sqrt(orient.x * orient.x + orient.y * orient.y);
    float theta = static_cast<float>(Atan2Degrees<double>(planar, orient.z));
    float phi = RollFrom(orient);
    ClampSphericalAngles(theta, phi, minimum[0], maximum[0], minimum[1], maximum[1]);
    roll = Limited(roll, minimum[2], maximum[2]);
    float t = theta / kDegreesPerRadian, p = phi / kDegreesPerRadian;
    orient = Vec3(-std::sin(p) * std::sin(t), std::cos(p) * std::sin(t), std::cos(t));
}

void VectorLimits::Limit(Vec3& orient, float& roll) const {
    // Components are limited independently and not rescaled: (0, 0, 1) with a z maximum of 0.5
    // becomes (0, 0, 0.5).
    orient =
        Vec3(Limited(orient.x, minimum[0], maximum[0]), Limited(orient.y, minimum[1], maximum[1]),
             Limited(orient.z, minimum[2], maximum[2]));
    roll = Limited(roll, minimum[3], maximum[3]);
}

void EulerLimits::Limit(Vec3& orient, float& roll) const {
    // Direction and roll are merged into one rotation first, because the Euler angles describe
    // both together.
    Matrix34 rotation = RotationBetween({0, 0, 1}, orient);
    if (roll != 0)
        rotation = rotation * RotationZ(roll / kDegreesPerRadian);
    Vec3 angles;
    angles.SetEulerFromMatrix(rotation);
    angles =
        Vec3(Limited(angles.x, minimum[0], maximum[0]), Limited(angles.y, minimum[1], maximum[1]),
             Limited(angles.z, minimum[2], maximum[2]));
    // The arguments run z, y, x, the reverse of how the angles are stored.
    Matrix34 limited = EulerRotationZYX(angles.z, angles.y, angles.x);
    // The turned +z axis is the new direction, and the turned +y axis shows the roll. A pure 30
    // degree turn about z leaves the aim at (0, 0, 1) and brings up to about (-0.5, 0.87, 0), so
    // the roll is 30.
    Vec3 aim(0, 0, 1), up(0, 1, 0);
    limited.RotateVector(aim);
    limited.RotateVector(up);
    orient = aim;
    roll = RollFrom(up);
}

template <int Count> bool LimitsConstraint<Count>::Save(VeskStream& stream) {
    stream.WriteHeader(Header(HeaderId())).WriteNewline();
    for (std::int32_t label : {kLabelMin, kLabelMax}) {
        const float* values = label == kLabelMin ? minimum : maximum;
        stream.WriteLabel(Label(label));
        for (int i = 0; i < Count; ++i) {
            if (i > 0)
                stream.WriteSpace();
            stream.WriteFloat(values[i]);
        }
        stream.WriteNewline();
    }
    VeskObject::Save(stream);
    stream.WriteHeader(Header(HeaderId() + 1)).WriteNewline();
    return true;
}

template <int Count>
int LimitsConstraint<Count>::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (id == kLabelMin || id == kLabelMax) {
        float* values = id == kLabelMin ? minimum : maximum;
        VeskStream& read = line;
        // Values are read in the order Save wrote them. A section lacking one of the labels keeps
        // the constructor's defaults for that array.
        for (int i = 0; i < Count; ++i)
            read.ReadFloat(values[i]);
        return kParseTaken;
    }
    if (id == HeaderId() + 1) {
        UpdateName();
        return kParseEnd;
    }
    return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
}

template <int Count> void LimitsConstraint<Count>::UpdateName() {
    // The name holds no target, so limits of one class share it; Copy relies on this to find an
    // existing one.
    SetName(LoadStringCopy(PrefixId()));
}

template <int Count>
Constraint* LimitsConstraint<Count>::Copy(Constraint* destinationList, const Action*) {
    // A limit of the same name and type in the destination is overwritten, so copying twice does
    // not add a second one. Otherwise a new one is returned without being linked into the list
    // here, or null if none could be made.
    VeskObject* same = destinationList ? FindSameNamed(destinationList) : nullptr;
    Constraint* destination = nullptr;
    if (same && same->GetTypeId() == GetTypeId()) {
        destination = static_cast<Constraint*>(same);
    } else {
        destination = MakeEmpty();
        if (!destination)
            return nullptr;
        destination->UpdateName();
    }
    destination->CopyObjectData(*this);
    // This cast requires that an equal type id, and likewise MakeEmpty, gives a constraint with
    // the same Count.
    auto& limits = static_cast<LimitsConstraint<Count>&>(*destination);
    std::copy(minimum, minimum + Count, limits.minimum);
    std::copy(maximum, maximum + Count, limits.maximum);
    return destination;
}

// The template's members are defined in this source file, so each Count in use must be
// instantiated here: 3 for spherical and Euler limits, 4 for vector limits.
template class LimitsConstraint<3>;
template class LimitsConstraint<4>;
