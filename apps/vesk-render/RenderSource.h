// What a run renders: the choreography or model chosen from the opened project, and a view of
// it that the render settings take their viewpoint from, as the render panel takes the view it
// was opened from.
#pragma once

#include "RenderOptions.h"

#include <memory>
#include <string>

class Chor;
class FigureCache;
class Project;
class RenderInfo;

// Exit statuses of the program.
enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitBadOptions = 2, kExitStopped = 130 };

struct RenderSource {
    RenderSource();
    ~RenderSource();
    RenderSource(const RenderSource&) = delete;
    RenderSource& operator=(const RenderSource&) = delete;

    // The scene rendered: a choreography of the project, or the private scene holding one
    // figure of the model.
    Chor* scene = nullptr;
    // The model shown or exported; null for a choreography.
    FigureCache* model = nullptr;
    // The view the settings copy: through a camera of the choreography, or the model from the
    // front, fitted as a new model window fits it. Owned.
    std::unique_ptr<RenderInfo> view;
    // A model's private scene. Owned.
    std::unique_ptr<Chor, void (*)(Chor*)> privateScene{nullptr, nullptr};
    // What the run names on its lines: the choreography's or the model's name.
    std::string title;
};

// Chooses what to render from the project: the model of --model, the choreography of --chor,
// else the first choreography, else the first model, and for a choreography the camera of
// --camera or its first. The view is `width` by `height` pixels of aspect `aspect` at `time`.
// False with `error` a line that says why and `status` the exit status to end with.
bool ChooseRenderSource(Project& project, const RenderOptions& options, int width, int height,
                        float aspect, float time, RenderSource& source, std::string& error,
                        int& status);

// The model a DXF export writes: that of --model, else the first of the project. Null with
// `error` and `status` set when there is none.
FigureCache* ChooseExportModel(Project& project, const RenderOptions& options, std::string& error,
                               int& status);
