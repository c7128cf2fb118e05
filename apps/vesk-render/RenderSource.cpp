// Choosing the choreography or model of a project and the view a run renders it through.
#include "RenderSource.h"

#include "app/Project.h"
#include "app/ViewNavigation.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "render/ViewKinds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/ModelContentBounds.h"

#include <algorithm>
#include <cstdint>

namespace {

// Finds the object a run works on and builds the view it is seen through. ChooseRenderSource
// settles on a choreography or a model and fills the caller's RenderSource: a choreography is used
// in place through one of its cameras, while a model first gets a private scene with one figure in
// it and a view fitted to its points. ChooseExportModel shares the model search but builds no
// scene or view. Both report failure with an error line and an exit status.
constexpr std::int16_t kFrontView = 0;

// A project's object answers to its name, its file name or its title, in any case.
bool NameMatches(const VeskObject& object, const std::string& name) {
    const String& own = object.GetName();
    for (const String& candidate : {own, own.GetFileName(), own.GetTitle()})
        if (CompareNoCase(candidate.CStr(), name.c_str()) == 0)
            return true;
    return false;
}

// Looks at direct children only, in sibling order, and the first match wins when several share a
// name. Children of another class fail the cast and are passed over; a null folder gives null.
template <class Kind, class Accept> Kind* FindChild(const VeskObject* folder, Accept accept) {
    for (VeskObject* child = folder ? folder->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling())
        if (auto* found = dynamic_cast<Kind*>(child); found && accept(*found))
            return found;
    return nullptr;
}

Chor* FindChor(const Project& project, const std::string& name) {
    return FindChild<Chor>(
        &project, [&](const Chor& chor) { return name.empty() || NameMatches(chor, name); });
}

// Models are looked for in the objects folder, not directly under the project as choreographies
// are.
FigureCache* FindModel(const Project& project, const std::string& name) {
    return FindChild<FigureCache>(project.GetObjectsFolder(), [&](const FigureCache& model) {
        return name.empty() || NameMatches(model, name);
    });
}

// The position of the camera in the scene's list, counted from 0; -1 when none answers to the
// name (empty: the first).
int FindCamera(const Chor& scene, const std::string& name) {
    int index = 0;
    for (Camera* camera = scene.firstCamera; camera; camera = camera->nextCamera, ++index) {
        if (name.empty() || NameMatches(*camera, name))
            return index;
        // Both names of one camera are tried before the next camera, so an earlier match by
        // definition wins over a later match by the camera's own name.
        if (const CameraCache* definition = camera->GetCameraCache();
            definition && NameMatches(*definition, name))
            return index;
    }
    return -1;
}

// The names --camera takes for the scene's cameras, in list order: "A, B"; "none" without any.
std::string CameraNames(const Chor& scene) {
    std::string names;
    for (Camera* camera = scene.firstCamera; camera; camera = camera->nextCamera)
        names += (names.empty() ? "" : ", ") + std::string(camera->GetName().CStr());
    return names.empty() ? "none" : names;
}

// The clip edges are inclusive: 320 by 240 gives a right edge of 319, a bottom edge of 239 and a
// centre of 160, 120.
void SetViewSize(RenderInfo& view, int width, int height, float aspect, float time) {
    view.width = width;
    view.height = height;
    view.clipLeft = view.clipTop = 0;
    view.clipRight = static_cast<std::int16_t>(width - 1);
    view.clipBottom = static_cast<std::int16_t>(height - 1);
    view.windowCenterX = static_cast<std::int16_t>(width / 2);
    view.windowCenterY = static_cast<std::int16_t>(height / 2);
    view.aspect = aspect;
    view.time = time;
}

// The front view of a new model window: centred on the model's points and zoomed so that they
// fill the window but a tenth; a model without splines gets the smaller side over 30.
void FitFrontView(RenderInfo& view, Figure& figure) {
    // The zoom kept when nothing can be fitted: 320 by 240 gives 240 / 30 = 8.
    float zoom = static_cast<std::uint16_t>(std::min(view.width, view.height)) / 30.0f;
    // The box starts inside out, so the first point replaces both corners. If no point is added,
    // low.x stays above high.x and the test below skips the fit.
    Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
    if (figure.GetModel() && figure.GetModel()->splines &&
        ExtendBoundsByFigure(figure, view, low, high) && low.x <= high.x) {
        const BoundsFit fit = FitBounds(low.x, low.y, high.x, high.y, view.width, view.height);
        view.panX = fit.panX;
        view.panY = fit.panY;
        // The fit may come without a zoom; the pan is still used, with the zoom from above.
        if (fit.zoom)
            zoom = *fit.zoom;
    }
    view.horizontalScale = zoom;
    view.verticalScale = zoom * view.aspect;
}

// RenderSource.h only declares Chor, so the scene is deleted here, where the class is complete,
// through a function pointer held as the deleter.
void DeletePrivateScene(Chor* scene) {
    delete scene;
}

} // namespace

RenderSource::RenderSource() = default;
RenderSource::~RenderSource() {
    // The view goes first because a model view's sceneRoot points at the private scene. Left to
    // the members' reverse order of declaration, the scene would go first.
    view.reset();
    privateScene.reset();
}

bool ChooseRenderSource(Project& project, const RenderOptions& options, int width, int height,
                        float aspect, float time, RenderSource& source, std::string& error,
                        int& status) {
    // Preset for names that match nothing; branches where the project itself falls short change
    // it. Success leaves it as it is, so it means something only after a false return.
    status = kExitBadOptions;
    Chor* chor = nullptr;
    FigureCache* model = nullptr;
    if (!options.model.empty()) {
        if (!(model = FindModel(project, options.model))) {
            error = "--model " + options.model + ": the project holds no model of that name";
            return false;
        }
    } else if (!options.chor.empty()) {
        if (!(chor = FindChor(project, options.chor))) {
            error = "--chor " + options.chor + ": the project holds no choreography of that name";
            return false;
        }
    } else if (!(chor = FindChor(project, "")) && !(model = FindModel(project, ""))) {
        status = kExitFailed;
        error = options.file + ": holds no choreography and no model to render";
        return false;
    }

    if (chor) {
        const int camera = FindCamera(*chor, options.camera);
        if (camera < 0) {
            // An empty name accepts any camera, so failing here means the choreography has none:
            // the project's lack, not a bad option.
            if (options.camera.empty()) {
                status = kExitFailed;
                error = options.file + ": the choreography " + chor->GetName().GetTitle().CStr() +
                        " has no camera to render through";
            } else {
                error = "--camera " + options.camera + ": the choreography " +
                        chor->GetName().GetTitle().CStr() +
                        " has no camera of that name; its cameras: " + CameraNames(*chor);
            }
            return false;
        }
        auto* view = new ChorRenderInfo;
        // source owns the view from here on; the raw pointer stays for the members of the derived
        // class.
        source.view.reset(view);
        SetViewSize(*view, width, height, aspect, time);
        view->sceneRoot = chor;
        // FindCamera counts from 0, so the second camera gives kFirstCameraViewIndex + 1.
        view->viewKind = static_cast<std::int16_t>(kFirstCameraViewIndex + camera);
        view->ApplyViewAngle();
        source.scene = chor;
        source.title = std::string(chor->GetName().GetTitle().CStr()) + " through " +
                       (view->camera ? view->camera->GetName().CStr() : "its camera");
        return true;
    }

    // Also reached without --model, when the project has no choreography and its first model was
    // taken.
    if (!options.camera.empty()) {
        error = "--camera " + options.camera +
                ": a model is rendered from the front; cameras belong to choreographies";
        return false;
    }
    // The deleter is assigned along with the scene, as the header starts it out null. source owns
    // the scene before the figure is made, so a failure below leaves nothing to free by hand.
    source.privateScene = {Chor::ChorWithFlag(false), DeletePrivateScene};
    Figure* figure = source.privateScene
                         ? Figure::FigureFromCache(model, source.privateScene.get(), true)
                         : nullptr;
    if (!figure) {
        status = kExitFailed;
        error = options.file + ": not enough memory for the model's scene";
        return false;
    }
    auto* view = new ModelRenderInfo;
    source.view.reset(view);
    SetViewSize(*view, width, height, aspect, time);
    view->sceneRoot = source.privateScene.get();
    view->viewKind = kFrontView;
    view->ApplyViewAngle();
    // Reads the view's width, height and aspect, so it has to follow SetViewSize.
    FitFrontView(*view, *figure);
    source.scene = source.privateScene.get();
    source.model = model;
    source.title = std::string(model->GetName().GetTitle().CStr()) + " from the front";
    return true;
}

FigureCache* ChooseExportModel(Project& project, const RenderOptions& options, std::string& error,
                               int& status) {
    if (FigureCache* model = FindModel(project, options.model))
        return model;
    // With no name given the search takes the first model, so null means the project has none.
    if (options.model.empty()) {
        status = kExitFailed;
        error = options.file + ": holds no model to export";
    } else {
        status = kExitBadOptions;
        error = "--model " + options.model + ": the project holds no model of that name";
    }
    return nullptr;
}
