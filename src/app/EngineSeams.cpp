// The project's, the subsystems' and the renderer's answers to the object model.
#include "app/EngineSeams.h"

#include "animation/ActionCacheContainer.h"
#include "animation/Channel.h"
#include "animation/Constraint.h"
#include "animation/ConstraintTargetLoss.h"
#include "app/OwnFileSave.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/CameraLightKinds.h"
#include "choreography/Chor.h"
#include "display/DriverSeam.h"
#include "display/RenderBufferAnswers.h"
#include "display/SchemeSizeSeam.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/DeletionLoss.h"
#include "foundation/Interrupts.h"
#include "foundation/MemoryPool.h"
#include "foundation/ObjectFactory.h"
#include "foundation/ProjectSeam.h"
#include "images/ImageMapKinds.h"
#include "images/Rotoscope.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialSections.h"
#include "model/ControlPointSelection.h"
#include "model/EditSplineSeam.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "render/RenderBufferSeam.h"
#include "render/RenderHost.h"
#include "render/RenderMemory.h"
#include "render/SchemeBackground.h"

#include <cstring>

namespace {

// Connects lower layers, which ask their questions through installed interfaces and function
// pointers, to the open project, the application object and the scheme table. InstallEngineSeams
// hands over the answers once at start-up, and each answer looks up its source when it is asked,
// so a project opened or a setting changed later is seen without installing again. The project
// answers all cope with no project being open: queries give null or false and commands do nothing.
// The remaining answers read GetApp() or the scheme table directly and have no such fallback.
class OpenProjectAnswers : public ProjectSeam {
public:
    bool IsFileListed(const String& name) override {
        Project* project = GetCurrentProject();
        return project && project->IsFileListed(name);
    }
    void AddListedFile(const String& name) override {
        if (Project* project = GetCurrentProject())
            project->AddListedFile(name);
    }
    void MarkProjectModified() override {
        if (Project* project = GetCurrentProject())
            project->SetFlags(ObjectFlags::Modified);
    }
    void DeselectCurrentObject(bool refresh) override {
        if (Project* project = GetCurrentProject())
            project->DeselectCurrentObject(refresh);
    }
    VeskObject* GetFolder(ProjectFolder which) override {
        Project* project = GetCurrentProject();
        if (!project)
            return nullptr;
        switch (which) {
        case ProjectFolder::Objects:
            return project->GetObjectsFolder();
        case ProjectFolder::Actions:
            return project->GetActionsFolder();
        case ProjectFolder::Materials:
            return project->GetMaterialsFolder();
        }
        // Reached only by a value that none of the three cases names; callers get the same null as
        // when no project is open.
        return nullptr;
    }
    VeskObject* GetProjectObject() override { return GetCurrentProject(); }
    VeskObject* GetCurrentObject() override {
        Project* project = GetCurrentProject();
        return project ? project->GetCurrentObject() : nullptr;
    }
    void SetCurrentObject(VeskObject* object) override {
        if (Project* project = GetCurrentProject())
            project->SetCurrentObject(object);
    }
    GroupObject* GetCurrentGroup() override {
        Project* project = GetCurrentProject();
        return project ? project->GetCurrentGroup() : nullptr;
    }
    ScriptObject* FindPlacedObject(const String& name) override {
        Project* project = GetCurrentProject();
        return project ? project->FindChorObjectByName(name) : nullptr;
    }
    bool SaveProject() override {
        Project* project = GetCurrentProject();
        // False covers both a failed save and no open project; the caller cannot tell them apart.
        return project && project->SaveFile();
    }
};

// Forwards to the application object, the scheme table and the free functions for saving. It holds
// no state of its own, so one instance serves the whole program.
class ApplicationAnswers : public ApplicationSeam {
public:
    void AddToRecentFileList(const String& path) override { GetApp().AddToRecentFileList(path); }
    bool IsCommandMode(int mode) const override { return GetApp().CommandMode.IsMode(mode); }
    void SetCommandMode(int mode) override { GetApp().CommandMode.SetMode(mode); }
    // The leading :: is needed here and in AskOwnFileName: without it the name would find this
    // member first, and the call would recurse without end.
    bool SaveOwnFile(VeskObject& object) override { return ::SaveOwnFile(object); }
    bool AskOwnFileName(const OwnFileDialog& dialog, String& path,
                        const std::function<bool(const String&)>& titleTaken) override {
        return ::AskOwnFileName(dialog, path, titleTaken);
    }
    std::uint32_t SchemeBackgroundColour() const override {
        return SchemeItemTable()[kSchemeBackground].colour;
    }
    std::uint32_t SchemeManipulatorsColour() const override {
        return SchemeItemTable()[kSchemeManipulators].colour;
    }
};

ColorBytes SchemeBackground() {
    ColorBytes bytes;
    // Copies the colour's bytes in memory order with no shifting or swapping, so the order of the
    // components in ColorBytes is the one the scheme table stores.
    std::memcpy(bytes.data(), &SchemeItemTable()[kSchemeBackground].colour, bytes.size());
    return bytes;
}

// A camera's rotoscope fills the frame of the camera's lens as last evaluated.
bool PlacedCameraLens(const VeskObject& owner, CameraLens& lens) {
    // An owner that is not a Camera gives false and leaves `lens` untouched, so the caller must
    // look at the result before using the lens.
    const auto* camera = dynamic_cast<const Camera*>(&owner);
    if (!camera)
        return false;
    lens.focalLength = camera->focalLength;
    lens.focusDistance = camera->focusDistance;
    return true;
}

// The current point counts only while its group is the project's current object.
ControlPoint* ModelerEditSplinePoint() {
    const Project* project = GetCurrentProject();
    return project && project->GetCurrentGroup() ? GetCurrentControlPoint() : nullptr;
}

// Read from the table at each query, so a changed size takes effect at the next question.
int SchemeControlPointSize() {
    return SchemeItemTable()[kSchemeControlPoints].size;
}

// Installed as a function instead of a pointer value, so a driver that is set or replaced after
// start-up is still the one returned.
GADriver* ApplicationDriver() {
    return GetApp().Driver;
}

// Gives the renderer its settings without making it depend on the application object. Nothing is
// cached: a flag or colour changed between two calls shows in the second, even in the middle of a
// draw.
class ApplicationRenderHost : public RenderHost {
public:
    bool InterruptDrawing() const override { return GetApp().HasFlag(kAppInterruptDrawing); }
    float InterruptLimit() const override { return GetApp().InterruptLimit; }
    int CommandMode() const override { return GetApp().CommandMode.GetMode(); }
    ColorBytes Scheme(SchemeColor item) const override {
        // Indexed by the numeric value of SchemeColor, so the order here must match the order of
        // its enumerators: value 0 reads the background entry, value 3 the manipulators entry. An
        // enumerator added or moved there needs the same change here, or the renderer draws with
        // another item's colour.
        static constexpr int kItems[] = {
            kSchemeBackground,   kSchemeGrid,          kSchemeSelectedControlPoints,
            kSchemeManipulators, kSchemeXAxis,         kSchemeYAxis,
            kSchemeZAxis,        kSchemeControlPoints, kSchemeObjects};
        ColorBytes bytes;
        std::memcpy(bytes.data(), &SchemeItemTable()[kItems[static_cast<int>(item)]].colour,
                    bytes.size());
        return bytes;
    }
    // The :: reaches the free function; the bare name would call this member again.
    bool UserInterrupted() const override { return ::UserInterrupted(); }
    int ManipulatorSize() const override { return SchemeItemTable()[kSchemeManipulators].size; }
    bool TVSafe() const override { return GetApp().HasFlag(kAppTVSafe); }
    bool TitleSafe() const override { return GetApp().HasFlag(kAppTitleSafe); }
};

} // namespace

void InstallEngineSeams() {
    // Static because the seam is given an address: the object has to outlive this function. A
    // second call passes the same address again. The other two answer objects below follow the
    // same rule.
    static OpenProjectAnswers projectAnswers;
    InstallProjectSeam(&projectAnswers);
    static ApplicationAnswers applicationAnswers;
    InstallApplicationSeam(&applicationAnswers);
    // Each subsystem's registration is handed over as a function, which keeps the object factory
    // free of any dependency on the subsystems. A new subsystem with object kinds needs its own
    // line here.
    AddObjectKinds(RegisterProjectFolders);
    AddObjectKinds(RegisterModelKinds);
    AddObjectKinds(RegisterChannelKinds);
    AddObjectKinds(RegisterActionKinds);
    AddObjectKinds(RegisterConstraintKinds);
    AddObjectKinds(RegisterMaterialKinds);
    AddObjectKinds(RegisterChorKinds);
    AddObjectKinds(RegisterImageMapKinds);
    InstallCameraLensQuery(PlacedCameraLens);
    InstallDeletionLossQuery(DescribeConstraintsLosingTarget);
    AddObjectKinds(RegisterCameraLightKinds);
    // Lets the memory pool have the renderer's caches released without knowing the renderer.
    AddPurgeHandler(ReleaseImageAndRayCaches);
    InstallSchemeBackground(SchemeBackground);
    InstallDriverQuery(ApplicationDriver);
    InstallControlPointSizeQuery(SchemeControlPointSize);
    InstallEditSplinePointQuery(ModelerEditSplinePoint);
    InstallRenderBufferSeam(&DisplayRenderBufferAnswers());
    static ApplicationRenderHost renderHost;
    InstallRenderHost(&renderHost);
}
