// Picking in an action window of the running program off screen, on a model of 500 bones laid
// out in rows across the front view: a left press in Skeletal mode that picks a bone and makes
// its manipulator (with the release that follows it), and filling a constraint page's bone combo
// with the model's bones.
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/Constraint.h"
#include "animation/ConstraintPanel.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/ScriptObject.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CActionView.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "manipulators/BoneManipulator.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "platform/PropertyDialog.h"
#include "render/RenderInfo.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"
#include "support/BenchProgram.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int kBones = kColumns * kRows;
constexpr int kFrontViewIndex = 0;

std::string BoneName(int index) {
    return "Bone" + std::to_string(index);
}

// A model file of 500 bones, each a short stroke along x, in rows and columns facing the front.
std::string WriteManyBonesModel(const QString& folder) {
    const std::string path = QDir(folder).filePath(QStringLiteral("ManyBones.mdl")).toStdString();
    std::ofstream file(path, std::ios::binary);
    file << "[FIGUREFILE]\r\n";
    for (int index = 0; index < kBones; ++index) {
        const int x = (index % kColumns) * 4, y = (index / kColumns) * 4;
        file << "[SEGMENT]\r\nName=" << BoneName(index) << "\r\nPivot=" << x << " " << y
             << " 0\r\nEnd=" << x + 3 << " " << y << " 0\r\nRollHandle=" << x << " " << y + 1
             << " 0\r\nChained=FALSE\r\n[ENDSEGMENT]\r\n";
    }
    file << "[ENDFIGUREFILE]\r\n";
    return path;
}

// The program with the model's action window open in Skeletal mode, from the front, and a
// constraint of the model's first bone on the property panel.
struct Workplace {
    Workplace() {
        if (!program.Start(WriteManyBonesModel(program.folder)))
            return;
        Project* project = GetCurrentProject();
        ActionCache* cache =
            project ? ActionCache::ActionCacheInParent(String("Pick"), project->GetActionsFolder())
                    : nullptr;
        document = cache ? dynamic_cast<CActionDoc*>(cache->OpenDocument()) : nullptr;
        if (!document || !document->HasViews() || !document->figure)
            return;
        view = dynamic_cast<CActionView*>(document->GetViews().back());
        if (!view)
            return;
        view->GetViewWindow()->resize(1280, 720);
        QApplication::processEvents();
        view->SetViewAngle(kFrontViewIndex);
        view->ZoomToFit();
        view->DrawNow();
        view->PrepareFigureForView();
        for (int index = 0; index < kBones; ++index) {
            Bone* bone = FindBoneByName(document->figure, String(BoneName(index).c_str()));
            if (!bone)
                return;
            const Vec3 middle = (bone->definition->pivot + bone->definition->end) * 0.5f;
            Vec3 point =
                view->renderInfo->worldToView.TransformPoint(bone->matrix3.TransformPoint(middle));
            view->renderInfo->ProjectViewPoint(point);
            points.push_back({int(std::lround(point.x)), int(std::lround(point.y)), bone});
        }
        ready = true;
    }

    struct BonePoint {
        int x, y;
        Bone* bone;
    };
    BenchProgram program{"action-pick"};
    CActionDoc* document = nullptr;
    CActionView* view = nullptr;
    std::vector<BonePoint> points;
    bool ready = false;
};

Workplace& Shared() {
    static Workplace* workplace = new Workplace; // lives to the program's end
    return *workplace;
}

Bone* ManipulatedBone(CActionView& view) {
    auto* manipulator = dynamic_cast<BoneManipulator*>(view.HeadManipulator());
    return manipulator ? manipulator->bone : nullptr;
}

void BM_PressPicksABoneAndMakesItsManipulator(benchmark::State& state) {
    Workplace& workplace = Shared();
    if (!workplace.ready) {
        state.SkipWithError("the action window on the model could not be opened");
        return;
    }
    CActionView& view = *workplace.view;
    std::size_t next = 0;
    int missed = 0;
    for (auto _ : state) {
        // Every press picks another bone, so that each one makes its manipulator anew.
        const Workplace::BonePoint& at = workplace.points[next];
        next = (next + 7) % workplace.points.size();
        workplace.program.host->ScriptKeyState(false, false, false, true, false);
        view.OnLeftButtonDown(at.x, at.y);
        workplace.program.host->ScriptKeyState(false, false, false, false, false);
        view.OnLeftButtonUp(at.x, at.y);
        missed += ManipulatedBone(view) != at.bone;
    }
    state.counters["missed"] = missed;
}
BENCHMARK(BM_PressPicksABoneAndMakesItsManipulator)->Unit(benchmark::kMillisecond);

void BM_FillTheBoneComboOfTheModel(benchmark::State& state) {
    Workplace& workplace = Shared();
    if (!workplace.ready) {
        state.SkipWithError("the action window on the model could not be opened");
        return;
    }
    Figure* figure = workplace.document->figure;
    // The panel shows a constraint's target page, whose bone combo takes the bones.
    SkeletalChannel* channel = workplace.points.front().bone->GetOrCreateChannel(1, false, false);
    auto* aim = new AimAtConstraint;
    channel->AppendChild(aim);
    GetCurrentProject()->SetCurrentObject(aim);
    workplace.program.app->MainFrame()->ShowObjectProperties();
    if (GetPropertyDialog().ShownPageId() != 214) {
        state.SkipWithError("the target page is not shown");
        return;
    }
    const Bone* current = workplace.points[kBones / 2].bone;
    for (auto _ : state)
        FillObjectNameCombo(figure, kConstraintTargetBoneCombo, current, false);
    state.counters["listed"] = GetPropertyDialog().GetCount(kConstraintTargetBoneCombo);
    GetCurrentProject()->DeselectCurrentObject(false);
}
BENCHMARK(BM_FillTheBoneComboOfTheModel)->Unit(benchmark::kMillisecond);

} // namespace
