// A bone's turn as the program reports its keys, worked out by the walk itself.
#pragma once

#include "Walk.h"

#include "foundation/Angles.h"
#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <string>

// The rotation of the bone whose channel's items the report gives under `channel`
// ("Lift/Lid/X-Orient" ...): its orient items (a direction) and its roll turned into the bone's
// local rotation as the engine builds it from them; items the report lacks are at rest.
inline Matrix34 KeyedRotation(const std::string& report, const std::string& channel) {
    auto item = [&](const char* name, float otherwise) {
        const std::string value = ReportValue(report, channel + "/" + name);
        return value.empty() ? otherwise : std::stof(value);
    };
    const Vec3 orient(item("X-Orient", 0), item("Y-Orient", 0), item("Z-Orient", 100));
    const float roll = item("Roll", 0);
    Matrix34 rotation = RotationBetween(Vec3(0, 0, 1), orient);
    if (roll != 0)
        rotation = MultiplyMatrix(rotation, RotationZ(roll / kDegreesPerRadian));
    return rotation;
}
