// Sensor bones: one bone per sensor of a recorded tracker file, "Sensor" and the sensor's
// number, made at the top of the captured figure and of its model so that the sensors' motion
// can be keyed straight into their channels. They stay in the model after the capture.
#pragma once

#include "model/Segment.h"

class Figure;

// A bone that shows the sensor's picture in the project tree. Its definition is a segment
// definition without points, which the model file keeps as any other bone.
class Sensor : public Segment {
public:
    int GetTypeId() const override { return 75; }
    int GetTreeImage() const override { return 23; }
};

// An array of n bones, entry i - 1 the bone named "Sensor" followed by i: found in the figure
// (ignoring case, whatever its kind) or made, white, from (0, 0, 0) down to (0, -50, 0), first
// among the figure's children and its model's. Null when memory runs out; bones made before
// then stay. The caller frees the array with FreeSensorBoneArray.
Bone** CreateSensorBones(Figure* figure, int n);
// Frees the array; the bones stay in the figure.
void FreeSensorBoneArray(Figure* figure, Bone** bones);
