// The channel editor's key editing with real widgets off screen at 1280 x 720: one move-area drag
// step of a 1,000-key group over ten items (the group and its handles drawn and presented),
// picking a key among 100,000, deleting a 10,000-key group, and a rubber band enclosing 10,000
// keys (the selection, the group drawn in its colours and its manipulator made).
#include "animation/Channel.h"
#include "app/Project.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ChannelKeyGroup.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "editors/ui/ChannelGroupManipulator.h"
#include "editors/ui/ChannelGroupObject.h"
#include "foundation/MemoryPool.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/ViewWindow.h"
#include "render/RenderInfo.h"
#include "shell/core/DocumentTemplates.h"
#include "support/BenchDesktop.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Ten keyed items at 10,000 keys give the big channel its 100,000 keys; at 100 keys each they give
// the small one 1,000.
constexpr int kKeyItems = 10;
constexpr int kBigKeysPerItem = 10000;
constexpr int kSmallKeysPerItem = 100;
constexpr int kDeletedKeys = 10000;
constexpr int kKeyGraphWidth = 1280;
constexpr int kKeyGraphHeight = 720;

// There is one name more than kKeyItems because "Small" is made with eleven items. "Big" reads
// only the first ten.
const String kKeyBenchNames[kKeyItems + 1] = {"A", "B", "C", "D", "E", "F",
                                              "G", "H", "I", "J", "K"};
constexpr float kKeyBenchDefaults[kKeyItems + 1] = {};

// What holds the channels, as an action holds its channels.
class KeyBenchOwner : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};

// Each slot's curve swings 50 to either side of its own level, and the levels lie 100 apart, so
// neighbouring items do not cross: slot 3 stays between 250 and 350, and its key 0 has the value
// 300.
float KeyBenchValue(int slot, int key) {
    return 100.0f * static_cast<float>(slot) + 50.0f * std::sin(0.37f * static_cast<float>(key));
}

// Two channel windows on one desktop, shared by the benchmarks below. The big channel serves
// picking and the rubber band, which leave its keys alone; the small one serves the group drag and
// the delete.
struct KeyWorkplace {
    KeyWorkplace() {
        RegisterDocumentTemplates(templates);
        desktop.ShowMainFrame(1800, 1200);
        SetCurrentProject(&project);
        big = MakeChannel("Big", kKeyItems, kBigKeysPerItem);
        small = MakeChannel("Small", kKeyItems + 1, kSmallKeysPerItem);
        bigDocument = OpenChannelWindow(*big);
        smallDocument = OpenChannelWindow(*small);
        // Sized once both are open: a new window moves the others.
        Size(*smallDocument);
        Size(*bigDocument);
        // One pixel a frame: the first thousand frames of every item lie left of x 1000.
        RenderInfo& mapping = *bigDocument->GetChannelView()->renderInfo;
        // This mapping is set after Size, whose ZoomToFit would otherwise replace it.
        // BM_RubberBand counts on it for the number of keys its rectangle encloses.
        mapping.panX = 0;
        mapping.panY = 60;
        mapping.aspect = 0.7f;
        mapping.SetScale(1);
        bigDocument->GetChannelView()->DrawNow();
        QCoreApplication::processEvents();
    }
    // Every item but the last (the delete's) keyed on every frame from 1.
    Channel* MakeChannel(const char* name, int items, int keysPerItem) {
        auto* channel =
            new Channel(name, items, kKeyBenchNames, kKeyBenchDefaults, GeneralAlloc, GeneralFree);
        owner.AppendChild(channel);
        for (int slot = 0; slot < items; ++slot) {
            ChannelItem* item = channel->GetItem(slot);
            // Slot 10, which only "Small" has, stays empty here; BM_DeleteGroup fills it before
            // each deletion.
            if (slot >= kKeyItems)
                continue;
            for (int key = 0; key < keysPerItem; ++key)
                AddChannelKey(*item, static_cast<float>(key), KeyBenchValue(slot, key));
        }
        return channel;
    }
    static void Size(CChannelDoc& document) {
        CChannelView* view = document.GetChannelView();
        CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(view);
        QWidget* graph = view->GetViewWindow();
        // The frame grows by what the graph lacks, since only the frame is resized directly: a
        // graph of 1000 x 600 makes the frame 280 wider and 120 higher. The events are then
        // processed so that the new layout is in place before ZoomToFit.
        frame->resize(frame->size() + QSize(kKeyGraphWidth, kKeyGraphHeight) - graph->size());
        QCoreApplication::processEvents();
        view->ZoomToFit();
        view->DrawNow();
        QCoreApplication::processEvents();
    }
    // The desktop's property panel selects a new group; the bench's host has no panel.
    static void SelectNewGroup(CChannelDoc& document) {
        if (document.currentGroup)
            document.currentGroup->Select();
    }

    // Members are constructed in the order of declaration, so the desktop exists before the
    // project and the owner, and all of them before the constructor's body runs.
    BenchDesktop desktop{"channel_keys", BenchDesktop::Settings::DefaultScheme};
    DocTemplateList templates;
    Project project;
    KeyBenchOwner owner;
    Channel* big = nullptr;
    Channel* small = nullptr;
    CChannelDoc* bigDocument = nullptr;
    CChannelDoc* smallDocument = nullptr;
};

// Built by whichever benchmark asks first, outside its timed loop. Each benchmark must therefore
// leave the keys and the selection as the others expect them.
KeyWorkplace& SharedKeys() {
    static KeyWorkplace* workplace = new KeyWorkplace; // lives to the program's end
    return *workplace;
}

void BM_GroupMoveStep(benchmark::State& state) {
    KeyWorkplace& place = SharedKeys();
    CChannelDoc& document = *place.smallDocument;
    CChannelView& view = *document.GetChannelView();
    // Every key but the items' first, which would hold the group in time.
    ChannelKeyList keys;
    // Starting at the second key takes 99 of each item's 100. The first key is followed without a
    // check, which holds because these ten slots were all filled.
    for (int slot = 0; slot < kKeyItems; ++slot)
        for (ChannelKey* key = place.small->GetItem(slot)->firstKey->next; key; key = key->next)
            keys.Append(key);
    document.MakeGroupFromKeys(keys);
    KeyWorkplace::SelectNewGroup(document);
    // The cast gives null both when there is no manipulator and when the first one is of another
    // kind.
    auto* handles = dynamic_cast<ChannelGroupManipulator*>(view.HeadManipulator());
    if (!handles) {
        state.SkipWithError("no group manipulator");
        return;
    }
    const ChannelGraphArea area = view.GraphArea();
    // The point lies a quarter of the way across the bounds in both directions, away from the
    // edges and the centre: bounds from 0 to 400 give 100.
    const int x = static_cast<int>(
        GraphWindowX(*view.renderInfo, area, (3 * handles->bounds[0] + handles->bounds[2]) / 4));
    const int y = static_cast<int>(
        GraphWindowY(*view.renderInfo, area, (3 * handles->bounds[1] + handles->bounds[3]) / 4));
    view.lastMouseX = x;
    view.lastMouseY = y;
    HitBox* area11 = view.HitTestManipulators(x, y, 0);
    if (!area11 || area11->part != ChannelGroupManipulator::kPartMove) {
        state.SkipWithError("the move area is not under the point");
        return;
    }
    // Grabbed once before the loop, so that an iteration times a single drag step and not the grab
    // or the release.
    view.GrabHandle(area11, kMouseLeftButton, x, y);
    int step = 0;
    for (auto _ : state) {
        // The pointer alternates between x + 30 and x, so every step really moves the group, yet
        // it does not wander off however many iterations run.
        const int stepX = x + (step++ % 2 == 0 ? 30 : 0);
        view.lastMouseX = stepX;
        view.DragGrabbedHandle(kMouseLeftButton, stepX, y, 0);
        QCoreApplication::processEvents(); // painted
    }
    // Let go at the starting point, then deselected, so that the next benchmark does not begin
    // with this group selected.
    view.ReleaseGrabbedHandle(0, x, y);
    place.project.DeselectCurrentObject(false);
    state.SetLabel("1,000 keys over 10 items, drawn and presented, 1280x720");
}
BENCHMARK(BM_GroupMoveStep)->Unit(benchmark::kMillisecond);

void BM_PickKey(benchmark::State& state) {
    KeyWorkplace& place = SharedKeys();
    CChannelView& view = *place.bigDocument->GetChannelView();
    bool leftOfKey = false;
    ChannelRow* row = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(view.PickKey(640.5f, 360.5f, leftOfKey, row));
    state.SetLabel("over 100,000 keys");
}
BENCHMARK(BM_PickKey)->Unit(benchmark::kMillisecond);

void BM_DeleteGroup(benchmark::State& state) {
    KeyWorkplace& place = SharedKeys();
    CChannelDoc& document = *place.smallDocument;
    // The eleventh item holds no other keys, so deleting its group leaves the ten items that
    // BM_GroupMoveStep drags untouched.
    ChannelItem* item = place.small->GetItem(kKeyItems);
    for (auto _ : state) {
        // Adding the keys, making the group and selecting it are not timed. They have to be
        // repeated in each iteration because the timed part deletes what they made.
        state.PauseTiming();
        ChannelKeyList keys;
        for (int key = 0; key < kDeletedKeys; ++key)
            keys.Append(AddChannelKey(*item, static_cast<float>(key), 50));
        document.MakeGroupFromKeys(keys);
        KeyWorkplace::SelectNewGroup(document);
        state.ResumeTiming();
        document.DeleteGroupKeys();
        QCoreApplication::processEvents();
    }
    state.SetLabel("10,000 keys, the window drawn again");
}
BENCHMARK(BM_DeleteGroup)->Unit(benchmark::kMillisecond);

void BM_RubberBand(benchmark::State& state) {
    KeyWorkplace& place = SharedKeys();
    CChannelDoc& document = *place.bigDocument;
    CChannelView& view = *document.GetChannelView();
    for (auto _ : state) {
        // The rectangle covers the full height and x from 0 to 1000. At one pixel a frame that is
        // about 1,000 keys in each of ten items, 10,000 together.
        view.SelectKeysInRect(0, 0, 1000, kKeyGraphHeight - 1, 0);
        KeyWorkplace::SelectNewGroup(document);
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The count is checked before the deselection, while the group is still current.
        // Deselecting untimed lets the next iteration select afresh.
        const bool enclosed =
            document.currentGroup && document.currentGroup->members.LiveCount() == 10000;
        place.project.DeselectCurrentObject(false);
        // Timing resumes before the check, so that each pause has its resume even when the loop is
        // left by the break.
        state.ResumeTiming();
        if (!enclosed) {
            state.SkipWithError("the band did not enclose 10,000 keys");
            break;
        }
    }
    state.SetLabel("10,000 of 100,000 keys: selection, group drawn, handles made");
}
BENCHMARK(BM_RubberBand)->Unit(benchmark::kMillisecond);

} // namespace
