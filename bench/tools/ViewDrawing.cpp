// The interactive view of a file drawn without a window.
#include "ViewDrawing.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "display/D3DGADriver.h"
#include "display/DisplayWindow.h"
#include "foundation/FileNames.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// A model window's fit: its points fill the view but a tenth.
constexpr float kFitMargin = 1.1f;

// A view context that shows its grid at the spacing asked, or none.
template <class Context> class GriddedView : public Context {
public:
    // A spacing of 0 or less turns the grid off, yet GetGridSpacing then still answers with the
    // base context's own spacing, so a caller that reads it without asking IsGridOn does not get
    // the request's 0.
    explicit GriddedView(float spacing) : spacing_(spacing) {}
    bool IsGridOn() const override { return spacing_ > 0; }
    float GetGridSpacing() const override {
        return spacing_ > 0 ? spacing_ : Context::GetGridSpacing();
    }

private:
    float spacing_;
};

// Takes the presented buffer.
class CapturingWindow : public DisplayWindow {
public:
    // Keeps a reference: the picture must outlive the window and have its size and pixels set
    // before anything is presented, as Draw does.
    CapturingWindow(ViewPicture& picture) : picture_(picture) {}
    int ClientWidth() const override { return picture_.width; }
    int ClientHeight() const override { return picture_.height; }
    // Copies row by row, since the source's stride, counted in pixels, may differ from the
    // picture's width. Nothing is clipped: x + width and y + height must lie within the picture.
    // In a picture 320 wide, row 0 of a block at x 10, y 2 starts at index 2 * 320 + 10 = 650.
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                    int stride) override {
        for (int row = 0; row < height; ++row)
            std::copy(pixels + static_cast<long>(row) * stride,
                      pixels + static_cast<long>(row) * stride + width,
                      picture_.pixels.begin() + static_cast<long>(y + row) * picture_.width + x);
    }

private:
    ViewPicture& picture_;
};

} // namespace

// The application's driver for the life of the object, when there is none yet.
class InteractiveView::DriverScope {
public:
    // With a driver already installed nothing is made, and driver_ stays null, which tells the
    // destructor to leave the application's pointer alone.
    DriverScope() : previous_(GetApp().Driver) {
        if (previous_)
            return;
        driver_ = std::make_unique<D3DGADriver>();
        driver_->ResetDefaults();
        driver_->Initialize();
        GetApp().Driver = driver_.get();
    }
    // The body runs before the member driver_ is destroyed, so the application has stopped
    // pointing at the driver by the time it is freed.
    ~DriverScope() {
        if (driver_)
            GetApp().Driver = previous_;
    }

private:
    GADriver* previous_;
    std::unique_ptr<D3DGADriver> driver_;
};

namespace {

// Centres the box (view space) and zooms so that it fills the view but a tenth, times `zoom`.
void FitView(RenderInfo& view, const Vec3& low, const Vec3& high, float zoom) {
    // Panning by the negated middle of the box brings that middle to the view's origin: x from -10
    // to 30 gives a panX of -10.
    view.panX = -(low.x + high.x) / 2;
    view.panY = -(low.y + high.y) / 2;
    // A box without extent, such as a flat model seen edge on, counts as 0.001 wide or high, which
    // keeps the divisions below finite.
    const float boxWidth = std::max(high.x - low.x, 1e-3f);
    const float boxHeight = std::max(high.y - low.y, 1e-3f);
    // The tighter direction decides. A box 20 by 40 in a view of 320 by 240 gives min(16, 6) /
    // 1.1, about 5.45 pixels a unit, so its height takes some 218 of the 240 rows.
    const float fit = std::min(view.width / boxWidth, view.height / boxHeight) / kFitMargin;
    view.horizontalScale = view.verticalScale = fit * zoom;
}

// The first match in the order of the walk wins; the walk itself runs on to its end. Bones without
// a definition are passed over, so a caller may use the definition of the bone it gets. Null when
// no name matches.
Bone* FindBone(Bone* first, const std::string& name) {
    Bone* found = nullptr;
    ForEachBoneInTree(first, [&](Bone* bone) {
        if (!found && bone->definition && bone->definition->GetName().Equals(String(name.c_str())))
            found = bone;
    });
    return found;
}

// Only the end of the text is brought to lower case, so the ending has to be given in lower case:
// "WALK.MDL" ends with ".mdl". The length test comes first because the subtraction below would
// wrap round for a shorter text.
bool EndsWith(const std::string& text, const char* ending) {
    const std::string tail(ending);
    if (text.size() < tail.size())
        return false;
    std::string end = text.substr(text.size() - tail.size());
    // The character goes in as unsigned because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == tail;
}

} // namespace

InteractiveView::InteractiveView() = default;

// Users go before what they use: the view points at the scene, and the private scene's figure was
// made from a model in the project's folder. driver_ is left to the members' own destruction,
// which follows this body, so the driver lasts through all three resets.
InteractiveView::~InteractiveView() {
    view_.reset();
    privateScene_.reset();
    project_.reset();
}

Figure* InteractiveView::ShownFigure() const {
    return scene_ ? scene_->firstFigure : nullptr;
}

// Builds from the outside in: the project, whose folder takes the model, then a scene, then the
// figure in it. After a failure, whatever was already made stays in the members for the destructor
// to free. scene_ is set only once the figure exists.
bool InteractiveView::OpenModel(const ViewDrawingRequest& request, std::string& error) {
    project_.reset(CreateProject("Draw View"));
    if (!project_) {
        error = "out of memory";
        return false;
    }
    String path(request.file.c_str());
    FigureCache* model = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
    if (!model) {
        error = request.file + ": not a model file that can be read";
        return false;
    }
    privateScene_.reset(Chor::ChorWithFlag(false));
    Figure* figure =
        privateScene_ ? Figure::FigureFromCache(model, privateScene_.get(), true) : nullptr;
    if (!figure) {
        error = "out of memory";
        return false;
    }
    // The model window's figure is the object being edited.
    figure->scriptFlags |= kScriptCurrent;
    scene_ = privateScene_.get();
    // The kind of view follows the request: a model context without an action, an action context
    // once the action has been put on the figure.
    if (request.action.empty()) {
        view_.reset(new GriddedView<ModelRenderInfo>(request.gridSpacing));
        return true;
    }
    String actionPath(request.action.c_str());
    ActionCache* cache = FindOrLoadActionCache(actionPath, project_->GetActionsFolder(), false);
    if (!cache) {
        error = request.action + ": not an action file that can be read";
        return false;
    }
    if (!Action::ActionWithOwner(figure, cache)) {
        error = "out of memory";
        return false;
    }
    view_.reset(new GriddedView<ActionRenderInfo>(request.gridSpacing));
    return true;
}

bool InteractiveView::OpenProject(const ViewDrawingRequest& request, std::string& error) {
    // Opening a project deletes the current one, which is not ours.
    SetCurrentProject(nullptr);
    // Success takes both a true result and a current project, since the project is fetched through
    // GetCurrentProject rather than returned.
    if (!OpenProjectFile(String(request.file.c_str())) || !GetCurrentProject()) {
        error = request.file + ": not a project file that can be read";
        return false;
    }
    // From here project_ owns the project and deletes it with the view.
    project_.reset(GetCurrentProject());
    // The cast gives null for a child of another type, so the loop goes on until the first
    // choreography or the end of the children. scene_ must be null on entry.
    for (VeskObject* child = project_->GetFirstChild(); child && !scene_;
         child = child->GetNextSibling())
        scene_ = dynamic_cast<Chor*>(child);
    if (!scene_) {
        error = request.file + ": holds no choreography";
        return false;
    }
    view_.reset(new GriddedView<ChorRenderInfo>(request.gridSpacing));
    return true;
}

// The file's ending picks a loader that sets scene_ and view_; the rest, from the view's size to
// the selected bone, is common to all of them. A loader that fails can leave view_ null, so Draw
// and View may be used only after this has returned true. Nothing resets scene_, hence one Open
// per object.
bool InteractiveView::Open(const ViewDrawingRequest& request, std::string& error) {
    FillDefaultSchemeItems();
    GetApp().SetFlag(kAppInterruptDrawing, request.interruptDrawing);
    driver_ = std::make_unique<DriverScope>();
    if (EndsWith(request.file, ".mdl")) {
        if (!OpenModel(request, error))
            return false;
    } else if (!request.action.empty()) {
        // Refused before anything is loaded, as only OpenModel reads the action.
        error = request.action + ": an action plays on a model (.mdl) file";
        return false;
    } else if (EndsWith(request.file, ".cho")) {
        project_.reset(CreateProject("Draw View"));
        scene_ = project_ ? project_->LoadChoreographyFile(String(request.file.c_str())) : nullptr;
        if (!scene_) {
            error = request.file + ": not a choreography file that can be read";
            return false;
        }
        view_.reset(new GriddedView<ChorRenderInfo>(request.gridSpacing));
    } else if (EndsWith(request.file, ".prj")) {
        if (!OpenProject(request, error))
            return false;
    } else {
        error = request.file + ": draws model (.mdl), choreography (.cho) and project (.prj) files";
        return false;
    }

    RenderInfo& view = *view_;
    view.sceneRoot = scene_;
    view.time = request.frame;
    view.passWorkers = request.workers;
    view.windowCenterX = static_cast<std::int16_t>(request.width / 2);
    view.windowCenterY = static_cast<std::int16_t>(request.height / 2);
    // The edges are inclusive: a width of 320 and a height of 240 give the rectangle 0 to 319 by 0
    // to 239.
    if (!view.SetViewRect(0, 0, request.width - 1, request.height - 1)) {
        error = "no display buffer of that size";
        return false;
    }
    // As after a window's first present: every redraw clears the whole view.
    view.presentedRect = {0, request.width - 1, 0, request.height - 1};
    view.viewMode.SetMode(request.viewMode);
    view.viewKind = static_cast<std::int16_t>(request.viewKind);
    // The bird's eye angles a new document window starts with.
    view.userViewAngles[0] = 30;
    view.userViewAngles[1] = 0;
    view.userViewAngles[2] = 30;
    view.ApplyViewAngle();
    if (request.shaded)
        view.SetFlags(kRenderShaded);

    // Fitted to the scene as it stands at the frame; a camera's frame fills the view. A first
    // render brings it there: actions, channels and constraints are evaluated, the camera
    // placed. (Setting the scene's time alone would mark it evaluated with none of that done.)
    if (view.Render(nullptr, 1, RenderKind::kWhole) != 1) {
        error = "the view did not draw";
        return false;
    }
    // The camera is looked for only after the render above, which evaluates the scene and places
    // it. Its frame then sets the scale, so FitView is passed over below and the request's zoom
    // has no effect.
    if (request.viewKind >= kFirstCameraViewIndex) {
        if (!view.camera) {
            error = request.file + ": has no camera to look through";
            return false;
        }
        view.FitCameraFrame({0, request.width - 1, 0, request.height - 1}, 0, false);
    }
    view.SetFlags(kRenderViewChanged);
    // The bones are transformed for this view before the bounds are gathered, since FitView needs
    // the box in view space.
    view.TransformBones(ScriptObject::FirstChildObject(scene_));
    // The box starts inside out, so the first point taken in replaces both corners. If nothing is
    // taken in, low.x stays at 1e8, above high.x, and the test below reports an empty scene, in
    // camera views as well.
    Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
    scene_->AccumulateBounds(view, low, high);
    if (low.x > high.x) {
        error = request.file + ": shows nothing";
        return false;
    }
    if (request.viewKind < kFirstCameraViewIndex)
        FitView(view, low, high, request.zoom);
    // FitView writes the pan and scale straight into the view, so it is marked as changed once
    // more before Draw renders it.
    view.SetFlags(kRenderViewChanged);

    // Only the scene's first figure is searched, also in a choreography with several. The bone and
    // its definition are both flagged; FindBone returns no bone without a definition.
    if (!request.selectedBone.empty()) {
        Figure* figure = ShownFigure();
        Bone* bone = figure ? FindBone(figure->FirstChildBone(), request.selectedBone) : nullptr;
        if (!bone) {
            error = request.selectedBone + ": no bone of that name";
            return false;
        }
        bone->SetFlags(ObjectFlags::Selected);
        bone->definition->SetFlags(ObjectFlags::Selected);
    }
    return true;
}

// Needs a successful Open. The picture is sized and zeroed first because the window below reports
// its size from it and copies into it without resizing. It is built afresh each time, so one
// picture can serve repeated draws.
bool InteractiveView::Draw(ViewPicture& picture, std::string& error) {
    RenderInfo& view = *view_;
    picture.width = view.width;
    picture.height = view.height;
    picture.pixels.assign(static_cast<std::size_t>(view.width) * view.height, 0);
    if (view.Render(nullptr, 1, RenderKind::kWhole) != 1) {
        error = "the view did not draw";
        return false;
    }
    // The bones go in after the render and before the present, so they lie over the surfaces and
    // still reach the picture. A scene without a figure skips them.
    Figure* figure = ShownFigure();
    if (figure && (view.viewMode.IsMode(kViewModeBones) || view.viewMode.IsMode(kViewModeSkeletal)))
        view.DrawFigureBones(*figure);
    CapturingWindow window(picture);
    if (!view.PresentAtClipRect(&window)) {
        error = "the view could not be shown";
        return false;
    }
    return true;
}

// The view and all it owns are gone on return; the picture keeps pixels of its own. Draw is not
// reached when Open fails.
bool DrawInteractiveView(const ViewDrawingRequest& request, ViewPicture& picture,
                         std::string& error) {
    InteractiveView view;
    return view.Open(request, error) && view.Draw(picture, error);
}

// Each pixel becomes three bytes, red, green, blue, and its top byte is dropped: 0xFF102030 is
// written as 10 20 30 in hexadecimal. The first short write ends the loop.
bool WritePpm(const ViewPicture& picture, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) * 3);
    bool written = true;
    for (int y = 0; y < picture.height && written; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel =
                picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            row[3 * x] = static_cast<unsigned char>(pixel >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(pixel);
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // The close comes first in the test so that the file is closed after a failed write too; its
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}
