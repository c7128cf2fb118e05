// The interactive view of a model, choreography or project file drawn without a window, as a
// new document window would show it: the tool draw_view, the golden pictures of the view tests
// and the interactive-drawing benchmark share it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chor;
class Figure;
class Project;
class RenderInfo;

struct ViewDrawingRequest {
    std::string file;
    int viewMode = 1; // 1 modeling, 2 bones, 3 muscle, 4 skeletal
    int viewKind = 0; // 0 front ... 6 bird's eye, 100 the scene's first camera
    // An action file played on the model, which then shows as an action window shows it.
    std::string action;
    // The view's grid spacing; 0 shows no grid.
    float gridSpacing = 0;
    // Times the scale that fits what the view shows into it (not in camera views).
    float zoom = 1;
    float frame = 1;
    int width = 320;
    int height = 240;
    bool shaded = false;
    // A bone of the model shown (by name, any case) that is the selected one; empty: none.
    std::string selectedBone;
    bool interruptDrawing = false;
    int workers = 0; // 0: one per core
};

struct ViewPicture {
    int width = 0, height = 0;
    // Rows of 0xAARRGGBB words from the top.
    std::vector<std::uint32_t> pixels;
};

// One file's view, opened once and drawn as often as asked.
class InteractiveView {
public:
    InteractiveView();
    ~InteractiveView();
    InteractiveView(const InteractiveView&) = delete;
    InteractiveView& operator=(const InteractiveView&) = delete;

    // Opens the file into a new project (a model shows in a private scene of its own, edited,
    // with the request's action when it names one; a choreography as itself; a project as its
    // first choreography) and fits the view to what it shows, or to the camera's frame. False
    // with `error` saying why when the file cannot be opened or shows nothing.
    bool Open(const ViewDrawingRequest& request, std::string& error);
    // The whole view draw: the render, in bones and skeletal modes the bones over it, and the
    // buffer shown into the picture.
    bool Draw(ViewPicture& picture, std::string& error);
    RenderInfo& View() { return *view_; }
    Figure* ShownFigure() const;
    Chor* Scene() const { return scene_; }

private:
    // The model of the file in a private scene of its own, and the request's action on it.
    bool OpenModel(const ViewDrawingRequest& request, std::string& error);
    bool OpenProject(const ViewDrawingRequest& request, std::string& error);

    class DriverScope;
    std::unique_ptr<DriverScope> driver_;
    std::unique_ptr<Project> project_;
    std::unique_ptr<Chor> privateScene_;
    Chor* scene_ = nullptr;
    std::unique_ptr<RenderInfo> view_;
};

// Opens the file as InteractiveView::Open does, draws the view once with its control points,
// and in bones and skeletal modes its bones over it. False with `error` saying why when the file
// cannot be opened or shows nothing.
bool DrawInteractiveView(const ViewDrawingRequest& request, ViewPicture& picture,
                         std::string& error);

// The P6 form of the picture; false when the file cannot be written.
bool WritePpm(const ViewPicture& picture, const std::string& path);
