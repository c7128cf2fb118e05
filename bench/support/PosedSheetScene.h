// A sheet of 71 x 71 curved patches (5,041) rigged with 60 bones, six chains of ten across it,
// each bone owning the control points of its cell, placed with an action in a scene of its
// own and shown in a 1280x720 action view without a window, so that bone drags key, render
// and present as in the program.
#pragma once

#include "RiggedSheet.h"
#include "WindowlessView.h"
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "display/D3DGADriver.h"
#include "foundation/ModeContainer.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class PosedSheetScene {
public:
    static constexpr int kPoints = 72;
    static constexpr int kChains = 6;
    static constexpr int kLinks = 10;

    PosedSheetScene() {
        FillDefaultSchemeItems();
        driver_.ResetDefaults();
        ready_ = driver_.Initialize() != 0;
        previousDriver_ = GetApp().Driver;
        GetApp().Driver = &driver_;
        model_.reset(MakeRiggedSheet(kPoints, kChains, kLinks));
        scene_.reset(Chor::ChorWithFlag(false));
        figure = Figure::FigureFromCache(model_.get(), scene_.get(), true);
        action_ = ActionCache::ActionCacheInParent("Pose", &actions_);
        ready_ = ready_ && figure && action_;
        if (!ready_)
            return;
        action_->frameCount = 30;
        figure->scriptFlags |= kScriptCurrent;
        scene_->currentObject = figure;
        Action::ActionWithOwner(figure, action_);
        figure->UpdateActiveActions(1);
        figure->RebindActions();
        figure->SetActionTimes(1);
        document_ = new SheetDocument(action_, scene_.get(), figure);
        view = new WindowlessView(target);
        document_->AddView(view);
        view->OnSize(kWindowlessWidth, kWindowlessHeight);
        view->OnInitialUpdate();
        RenderInfo& context = *view->renderInfo;
        context.viewMode.SetMode(kViewModeSkeletal);
        context.SetZoom(9);
        context.panX = -float(kPoints - 1) / 2;
        context.panY = -float(kPoints - 1) / 2;
        ready_ = context.HasFlag(kRenderBufferReady);
        GetOpenDocuments().Add(document_);
        view->DrawNow();
    }
    ~PosedSheetScene() {
        if (document_) {
            GetOpenDocuments().Remove(document_);
            document_->RemoveView(view);
            delete view;
            delete document_;
        }
        scene_.reset();
        model_.reset();
        delete action_;
        GetApp().Driver = previousDriver_;
    }
    bool Ready() const { return ready_; }

    Bone* BoneAt(int chain, int link) {
        return FindBoneByName(figure, String(RiggedSheetBoneName(chain, link).c_str()));
    }
    // Where a world point lies in the view's window.
    Vec3 WindowOf(const Vec3& world) const {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return point;
    }

    RecordingTarget target;
    WindowlessView* view = nullptr;
    Figure* figure = nullptr;

private:
    // The action window's document: it finds the bones of its own scene's figure.
    class SheetDocument : public CVeskDoc {
    public:
        SheetDocument(ActionCache* action, Chor* ownScene, Figure* shown) : figure_(shown) {
            rootObject = action;
            scene = ownScene;
        }
        VeskObject* FindObject(const VeskObject* key) override {
            if (VeskObject* found = CVeskDoc::FindObject(key))
                return found;
            VeskObject* bone = key == figure_ ? figure_ : nullptr;
            ForEachBoneOfObject(*figure_, [&](Bone* each) {
                if (each == key)
                    bone = each;
            });
            return bone;
        }

    private:
        Figure* figure_;
    };
    struct ModelDeleter {
        void operator()(FigureCache* model) const { delete model; }
    };
    // The actions' folder: an object of no particular kind.
    class Folder : public VeskObject {
    public:
        int GetTypeId() const override { return 0; }
    };

    D3DGADriver driver_;
    GADriver* previousDriver_ = nullptr;
    bool ready_ = false;
    std::unique_ptr<FigureCache, ModelDeleter> model_;
    std::unique_ptr<Chor> scene_;
    Folder actions_;
    ActionCache* action_ = nullptr;
    SheetDocument* document_ = nullptr;
};
