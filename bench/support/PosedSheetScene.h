// A sheet of 71 x 71 curved patches (5,041) rigged with 60 bones, six chains of ten across it,
// each bone owning the control points of its cell, placed with an action in a scene of its
// own and shown in a 1280x720 action view without a window, so that bone drags key, render
// and present as in the program.
#pragma once

#include "WindowlessView.h"
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "app/ui/core/CVeskDoc.h"
#include "app/ui/core/OpenDocuments.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "display/D3DGADriver.h"
#include "foundation/ModeContainer.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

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
        BuildSheet();
        BuildBones();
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
        context.zoom = 9;
        context.panX = -float(kPoints - 1) / 2;
        context.panY = -float(kPoints - 1) / 2;
        context.RecomputeEffectiveScale();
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
        return FindBoneByName(figure, String(BoneName(chain, link).c_str()));
    }
    // Where a world point lies in the view's window.
    Vec3 WindowOf(const Vec3& world) const {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        const RenderInfo& c = *view->renderInfo;
        point.x = (point.x + c.panX) * c.horizontalScale + c.windowCenterX;
        point.y = c.windowCenterY - (point.y + c.panY) * c.verticalScale;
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

    static std::string BoneName(int chain, int link) {
        return "Bone" + std::to_string(chain) + "_" + std::to_string(link);
    }

    // Each spot a point of its spline along x with one of its spline along y stacked on it.
    void BuildSheet() {
        model_.reset(new FigureCache);
        auto at = [](int x, int y) {
            return Vec3(float(x), float(y),
                        0.4f * std::sin(1.3f * float(x)) * std::cos(0.9f * float(y)));
        };
        for (int y = 0; y < kPoints; ++y) {
            ListNode* node = AppendListNode(model_->splines);
            ControlPoint* last = nullptr;
            for (int x = 0; x < kPoints; ++x) {
                last = model_->InsertCPAfter(last, at(x, y), false);
                if (!node->item)
                    node->item = last;
                grid_.push_back(last);
            }
        }
        for (int x = 0; x < kPoints; ++x) {
            ListNode* node = AppendListNode(model_->splines);
            ControlPoint* last = nullptr;
            for (int y = 0; y < kPoints; ++y) {
                last = model_->InsertCPAfter(last, at(x, y), false);
                if (!node->item)
                    node->item = last;
                ControlPoint* head = grid_[static_cast<std::size_t>(y * kPoints + x)];
                head->stackNext = last;
                last->stackPrev = head;
                UpdateSplineStartLinks(head);
            }
        }
        MakeBoxCorners(Vec3(0, 0, -1), Vec3(float(kPoints - 1), float(kPoints - 1), 1),
                       model_->bounds);
        model_->modelFlags |= kModelPatchesStale;
        model_->FindPatches();
    }

    // Chain c runs up the sheet in its band of columns; link l owns the rows of its cell.
    void BuildBones() {
        const float width = float(kPoints) / kChains, height = float(kPoints) / kLinks;
        std::vector<SegmentCache*> cells;
        for (int chain = 0; chain < kChains; ++chain) {
            BoneCache* parent = model_.get();
            for (int link = 0; link < kLinks; ++link) {
                SegmentCache* bone =
                    SegmentCache::SegmentCacheWithName(BoneName(chain, link).c_str());
                bone->owner = model_.get();
                bone->pivot = Vec3((float(chain) + 0.5f) * width, float(link) * height, 0);
                bone->end = bone->pivot + Vec3(0, height, 0);
                bone->rollHandle = bone->pivot + Vec3(0, 0, 2);
                if (link > 0)
                    bone->boneFlags |= kBoneChained;
                Bone::ComputeBaseOrientation(*bone);
                parent->AppendChild(bone);
                parent = bone;
                cells.push_back(bone);
            }
        }
        for (int y = 0; y < kPoints; ++y)
            for (int x = 0; x < kPoints; ++x) {
                const int chain = std::min(kChains - 1, int(float(x) / width));
                const int link = std::min(kLinks - 1, int(float(y) / height));
                SegmentCache* owner = cells[static_cast<std::size_t>(chain * kLinks + link)];
                ControlPoint* spot = grid_[static_cast<std::size_t>(y * kPoints + x)];
                owner->AssignCP(spot);
                owner->AssignCP(spot->stackNext);
            }
        RecomputeBoneCacheTree(model_->GetFirstChildCache());
    }

    D3DGADriver driver_;
    GADriver* previousDriver_ = nullptr;
    bool ready_ = false;
    std::unique_ptr<FigureCache, ModelDeleter> model_;
    std::vector<ControlPoint*> grid_;
    std::unique_ptr<Chor> scene_;
    Folder actions_;
    ActionCache* action_ = nullptr;
    SheetDocument* document_ = nullptr;
};
