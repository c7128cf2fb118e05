// The scene the motion-capture fuzz targets record into: a project whose model is placed in a
// choreography with a 30-frame action on it, and a capture document over that figure.
#pragma once

#include "capture/CaptureDocument.h"
#include "foundation/Vector.h"

#include <functional>

class BoneCache;
class Figure;
class FigureCache;
class Project;
class SegmentCache;
class VeskObject;

class FuzzCaptureDocument : public CaptureDocument {
public:
    float GetTime() const override { return time; }
    void SetTime(float frame) override { time = frame; }
    Figure* GetFigure() const override { return figure; }
    void RedrawViews() override {}
    void DrawViewsNow() override {}

    float time = 1;
    Figure* figure = nullptr;
};

// A bone `name` appended under `parent`, its roll handle `rollOffset` from its pivot.
SegmentCache* AddFuzzBone(const char* name, BoneCache* parent, Vec3 pivot, Vec3 end,
                          Vec3 rollOffset);

// The three-bone arm (Bone1 to Bone3 along Z) named "Arm" in `objects`.
FigureCache* MakeFuzzArm(VeskObject& objects);

// Whether every key of the figure's bones is a finite number.
bool AllKeysFinite(Figure* figure);

// A new project with the model `makeModel` builds in its Objects folder, placed in a
// choreography with "Action1" of 30 frames at frame 1; `document` records into that figure.
// Null when no project can be made. The caller deletes the project.
Project* MakeCaptureFuzzProject(FuzzCaptureDocument& document,
                                const std::function<FigureCache*(VeskObject& objects)>& makeModel);
