// The 10,201-point rippled sheet in a model document of a project of its own, drawn by the
// software device: what the benchmarks of the modeler's selection, edits and drags run through,
// with model views that have no window.
#pragma once

#include "BenchScenes.h"
#include "WindowlessView.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/HeadlessHost.h"
#include "render/interactive/ModelContentBounds.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// A model view with the buffer a window's creation would make; what it presents is counted.
class WindowlessFigureView : public CFigureView {
public:
    explicit WindowlessFigureView(RecordingTarget& target) : target_(target) {
        displayBuffer = GetApp().Driver->NewRenderBuffer();
    }

protected:
    DisplayWindow* PresentTarget() override { return &target_; }

private:
    RecordingTarget& target_;
};

struct SheetModelDocument {
    SheetModelDocument() {
        InstallHostServices(&host);
        driver.ResetDefaults();
        ready = driver.Initialize() != 0;
        previousDriver = GetApp().Driver;
        GetApp().Driver = &driver;
        project.reset(CreateProject("Project1"));
        String path(BenchScenePath("RippledSheet.mdl").c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        ready = ready && model && document.BuildModelScene(model, false);
    }
    ~SheetModelDocument() {
        if (Project* current = GetCurrentProject())
            current->DeselectCurrentObject(false);
        for (CView* each : std::vector<CView*>(document.GetViews())) {
            document.RemoveView(each);
            delete each;
        }
        GetApp().Driver = previousDriver;
        InstallHostServices(nullptr);
    }
    SheetModelDocument(const SheetModelDocument&) = delete;
    SheetModelDocument& operator=(const SheetModelDocument&) = delete;

    // A windowless view of the document, of the window's size and fitted to the sheet.
    WindowlessFigureView* AddWindowlessView() {
        auto* view = new WindowlessFigureView(target);
        document.AddView(view);
        view->OnSize(kWindowlessWidth, kWindowlessHeight);
        Fit(*view->renderInfo);
        return view;
    }
    // The sheet fills the context's 1280x720 view, as Zoom To Fit makes it.
    void Fit(RenderInfo& context) {
        context.width = kWindowlessWidth;
        context.height = kWindowlessHeight;
        context.windowCenterX = kWindowlessWidth / 2;
        context.windowCenterY = kWindowlessHeight / 2;
        context.ApplyViewAngle();
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        ExtendBoundsByFigure(*document.figure, context, low, high);
        const float span = std::max(high.x - low.x, high.y - low.y);
        context.panX = -(low.x + high.x) / 2;
        context.panY = -(low.y + high.y) / 2;
        context.SetScale(span > 0 ? kWindowlessHeight / span : 1);
        // A new pan and zoom move every point on the screen: the cached positions go.
        context.SetFlags(kRenderViewChanged);
        context.TransformBones(document.figure->FirstChildBone());
        context.ClearFlags(kRenderViewChanged);
    }
    // The group the last selection made becomes the project's current object, as the project
    // tree makes it where there is one.
    GroupObject* AdoptMadeGroup() {
        GroupObject* made = nullptr;
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeGroupObject)
                made = static_cast<GroupObject*>(child);
        if (made) {
            project->SetCurrentObject(made);
            made->SetFlags(ObjectFlags::Selected);
        }
        return made;
    }
    static std::size_t Count(const GroupObject* group) {
        std::size_t count = 0;
        for (ListNode* node = group ? group->controlPoints : nullptr; node; node = node->next)
            ++count;
        return count;
    }

    HeadlessHost host;
    D3DGADriver driver;
    GADriver* previousDriver = nullptr;
    RecordingTarget target;
    std::unique_ptr<Project> project;
    FigureCache* model = nullptr;
    CFigureDoc document;
    bool ready = false;
};
