// A placed object on the recording panel: its Translate and Rotate pages without a channel, its
// draw-mode boxes and Jump, keying by typing (which makes its choreography channel), the view
// requests of its selection, and the wrapped walk to the next and previous placed object.
#include "RigFixture.h"

#include "animation/SkeletalChannelOptions.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "images/Rotoscope.h"
#include "platform/HeadlessHost.h"
#include "platform/PropertyDialog.h"

namespace {

// Drives a placed figure through the headless property dialog: a test shows a page by id, types
// into or checks a control, sends the matching command to the figure, then reads the outcome from
// the dialog, the figure or its channel. The dialog comes from a shared accessor and is not owned
// by the fixture, so its controls are cleared before each test and its shown page is reset
// afterwards. The last two tests leave the dialog alone and look at selection and at the order of
// the scene's children.
class PlacedObjectPanel : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        scene->frameCount = 60;
        HeadlessPropertyDialog().Clear();
    }
    void TearDown() override {
        // Done before the base class deletes the project, while the figure the page was filled
        // from still exists.
        HeadlessPropertyDialog().SetShownPageId(0);
        Rig::TearDown();
    }
    // A control that is not there reads as empty text, so it fails the comparison instead of
    // dereferencing null.
    static std::string PanelText(int id) {
        const auto* control = HeadlessPropertyDialog().Find(id);
        return control ? control->text : "";
    }
};

} // namespace

TEST_F(PlacedObjectPanel, ItsOwnControlsSetTheDrawModeBitsAndJumpSelectsTheDefinition) {
    // Three different values, one of them negative, so a swapped axis or a lost sign shows in the
    // text. The page is expected to round to two decimals.
    figure->translate = Vec3(1, 2.5f, -3);
    HeadlessPropertyDialog().SetShownPageId(230);
    figure->FillPropertyPanel(-1);
    EXPECT_EQ(PanelText(1265), "1.00");
    EXPECT_EQ(PanelText(1266), "2.50");
    EXPECT_EQ(PanelText(1267), "-3.00");

    struct Case {
        int control;
        int checked;
        std::uint32_t flags;
    };
    // The steps build on each other and must run in this order: the second box adds its bit to the
    // first one's, and clearing the first box must leave the second bit set.
    const Case cases[] = {{1361, 1, kScriptWireframe},
                          {1362, 1, kScriptWireframe | kScriptShaded},
                          {1361, 0, kScriptShaded}};
    for (const Case& step : cases) {
        // Cleared on each step, so that the modified mark checked below comes from this command
        // and not from an earlier one.
        figure->ClearModified();
        HeadlessPropertyDialog().CheckDlgButton(step.control, step.checked);
        EXPECT_EQ(figure->HandleCommand(step.control, kNotifyClicked), 1);
        EXPECT_EQ(figure->scriptFlags & (kScriptWireframe | kScriptShaded), step.flags);
        EXPECT_TRUE(figure->IsModified());
    }
    EXPECT_EQ(figure->channel, nullptr) << "its own controls key nothing";

    project->AddToProjectTree(false);
    // The tree has to be filled before the jump. A nonzero item also keeps the comparison below
    // from passing just because neither side has one.
    ASSERT_NE(model->GetTreeItem(), 0u);
    EXPECT_EQ(figure->HandleCommand(32976, 0), 1);
    EXPECT_EQ(static_cast<HeadlessHost&>(Host()).ProjectTree().GetSelectedItem(),
              model->GetTreeItem());
}

TEST_F(PlacedObjectPanel, TheRotatePageWithoutAChannelShowsOneAngleFormsLabels) {
    ASSERT_EQ(figure->channel, nullptr);
    // The angle form is shared state outside the fixture, so it is saved here and put back after
    // the loop. The checks in between are EXPECTs, which carry on after a failure, so the
    // restoring line is still reached.
    const std::uint32_t kept = SkeletalChannelPanelFlags();
    struct Case {
        std::uint32_t form;
        int radio;
        bool spherical, roll;
    };
    const Case cases[] = {{SkeletalChannelOptions::Spherical, 1019, true, false},
                          {SkeletalChannelOptions::Euler, 1020, false, false},
                          {SkeletalChannelOptions::Vector, 1025, false, true}};
    for (const Case& step : cases) {
        HeadlessPropertyDialog().Clear();
        // The form is set before the page is initialised, since the labels and the radio button
        // are expected to follow it. Vector, for example, shows 1223 to 1226 and hides 1220 to
        // 1222.
        SkeletalChannelPanelFlags() = step.form;
        HeadlessPropertyDialog().SetShownPageId(232);
        figure->InitPropertyPage(232);
        // A control the dialog has no record of counts as visible; only one that was hidden reads
        // as hidden.
        const auto visible = [](int id) {
            const auto* control = HeadlessPropertyDialog().Find(id);
            return !control || control->visible;
        };
        // "X:" and "Latitude:" share a place: never both.
        for (int label : {1220, 1221, 1222})
            EXPECT_EQ(visible(label), step.spherical) << step.form << " " << label;
        for (int label : {1224, 1225, 1226})
            EXPECT_EQ(visible(label), !step.spherical) << step.form << " " << label;
        EXPECT_EQ(visible(1223), step.roll) << step.form;
        EXPECT_EQ(HeadlessPropertyDialog().IsDlgButtonChecked(step.radio), 1) << step.form;
    }
    SkeletalChannelPanelFlags() = kept;
}

TEST_F(PlacedObjectPanel, TypingOnTheTranslatePageKeysTheObjectInItsChoreography) {
    // The typed value is keyed at the workspace's current frame, so the time is set first and the
    // key is looked up at 20 below.
    static_cast<HeadlessHost&>(Host()).Workspace().SetCurrentFrameTime(20);
    HeadlessPropertyDialog().SetShownPageId(230);
    HeadlessPropertyDialog().SetItemText(1266, "7.5");
    // Leaving the field is what commits the text. The answer is 0, unlike the 1 for a clicked box,
    // yet the key is made.
    EXPECT_EQ(figure->HandleCommand(1266, kNotifyKillFocus), 0);
    // The cast gives null for a missing channel and for one of another kind, so a single assertion
    // covers both.
    auto* channel = dynamic_cast<ChorChannel*>(figure->channel);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(figure->firstChorAction, nullptr);
    EXPECT_EQ(channel->GetParent(), figure->firstChorAction);
    ASSERT_NE(channel->firstRange, nullptr);
    ChannelItem* item = channel->FindItem(kItemYTranslate);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FindKeyAt(20), nullptr);
    EXPECT_FLOAT_EQ(item->FindKeyAt(20)->value, 7.5f);
}

TEST_F(PlacedObjectPanel, SelectingTellsTheViewsInOrder) {
    auto& workspace = static_cast<HeadlessHost&>(Host()).Workspace();
    // Setting up the rig may already have left requests in the log, so only those after this count
    // are compared.
    const std::size_t before = workspace.ViewRequests().size();
    figure->Select();
    using Request = WorkspaceHost::ViewRequest;
    const std::vector<std::pair<VeskObject*, Request>> expected = {
        {figure, Request::NotifyRenderers},
        {figure, Request::RenderSelectionChange},
        {figure, Request::Present},
        {figure, Request::ResetDirtyRects},
        {figure, Request::RenderDragChange},
        {figure, Request::SelectInViews},
        {figure, Request::UpdateManipulators},
        {figure, Request::ShowSelectionChange}};
    const auto& requests = workspace.ViewRequests();
    // Guards the iterator arithmetic below, which would run past the end if the log had become
    // shorter.
    ASSERT_GE(requests.size(), before);
    EXPECT_EQ(std::vector(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
              expected);
    EXPECT_EQ(scene->currentObject, figure);
    EXPECT_TRUE(figure->scriptFlags & kScriptCurrent);
}

TEST_F(PlacedObjectPanel, NextAndPreviousWrapAndStopAtTheFirstOtherChild) {
    // One object answers itself.
    EXPECT_EQ(figure->NextObjectWrapped(), figure);
    EXPECT_EQ(figure->PreviousObjectWrapped(), figure);

    Figure* second = Figure::FigureFromCache(model, scene, true);
    Figure* third = Figure::FigureFromCache(model, scene, true);
    ASSERT_TRUE(second && third);
    // The expectations below rest on the order figure, second, third, so it is pinned down first.
    ASSERT_EQ(figure->GetNextSibling(), second);
    EXPECT_EQ(figure->NextObjectWrapped(), second);
    EXPECT_EQ(third->NextObjectWrapped(), figure);
    EXPECT_EQ(figure->PreviousObjectWrapped(), third);
    EXPECT_EQ(third->PreviousObjectWrapped(), second);

    // A rotoscope between two objects is passed over, as by every walk over a scene's objects.
    auto* rotoscope = new Rotoscope;
    // The children now run figure, second, rotoscope, third, so the walk has to step over one in
    // both directions.
    scene->InsertChildAfter(rotoscope, second);
    EXPECT_EQ(second->NextObjectWrapped(), third);
    EXPECT_EQ(figure->PreviousObjectWrapped(), third);
    EXPECT_EQ(third->PreviousObjectWrapped(), second);
}
