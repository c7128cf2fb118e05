// The control-point group as an object of the project tree: its picture, its menu and renaming.
#include "MenuStateRecorder.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "foundation/ProjectSeam.h"
#include "model/ControlPointSelection.h"
#include "model/GroupObject.h"
#include "platform/HeadlessHost.h"

namespace {

// The group is made on the heap and hung under the model, so the returned pointer is only
// borrowed. Once Delete, or Deselect on a temporary group, has taken the group out of the model,
// the tests no longer touch it.
GroupObject* AddGroupTo(FigureCache& model, const char* name, std::uint32_t options) {
    GroupObject* group = new GroupObject;
    group->SetName(name);
    group->options = options;
    model.AppendChild(group);
    return group;
}

// Looks only at the model's direct children; a group nested deeper would not be counted.
int CountGroupsOf(FigureCache& model) {
    int count = 0;
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling())
        count += child->GetTypeId() == kTypeGroupObject;
    return count;
}

} // namespace

// Create Path follows the current point's spline: a group chosen with the band, which has no
// current point, greys it.
TEST(GroupObjectTree, PictureAndMenu) {
    FreshHost();
    TestModel fixture;
    std::vector<ControlPoint*> points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    GroupObject group;
    EXPECT_EQ(group.GetTreeImage(), 4);
    EXPECT_EQ(group.GetContextMenuId(), 164);
    constexpr int kCreatePath = 33039;
    // The cast gives both list entries the type ControlPoint*, without which the loop's list would
    // have no single type.
    for (ControlPoint* current : {static_cast<ControlPoint*>(nullptr), points[1]}) {
        SetCurrentControlPointReference(current);
        MenuStateRecorder menu;
        group.UpdateMenu(menu);
        EXPECT_EQ(menu.enabledItems[kCreatePath], current != nullptr);
    }
    // The current point is kept outside the fixture, so it is cleared before the fixture and its
    // points go.
    SetCurrentControlPointReference(nullptr);
}

TEST(GroupObjectTree, RenamingTheSelectionMakesANamedCopy) {
    HeadlessHost& host = FreshHost();
    TestModel fixture;
    std::vector<ControlPoint*> points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    GroupObject* selection = AddGroupTo(fixture.Model(), "Untitled", kGroupTemporary);
    for (ControlPoint* point : points)
        AddCPToList(selection->controlPoints, point, true);
    // An empty group is enough here, as it only has to occupy the name Arm.
    GroupObject* arm = AddGroupTo(fixture.Model(), "Arm", 0);

    // "Untitled" in any case only restores the label.
    selection->Rename("untitled");
    EXPECT_EQ(CountGroupsOf(fixture.Model()), 2);

    // A used name, in any case and the group's own included, is refused.
    struct Refusal {
        GroupObject* group;
        const char* name;
    };
    for (const Refusal& refusal : {Refusal{selection, "ARM"}, Refusal{arm, "arm"}}) {
        // Drops the messages of the pass before, so the count of one below belongs to this refusal
        // alone.
        host.ClearRecords();
        refusal.group->Rename(refusal.name);
        ASSERT_EQ(host.Messages().size(), 1u) << refusal.name;
        // The message quotes the name as typed, not as stored: ARM gives "Group name ARM already
        // used." although the group is called Arm.
        EXPECT_EQ(host.Messages()[0].text,
                  std::string("Group name ") + refusal.name + " already used.");
        EXPECT_EQ(CountGroupsOf(fixture.Model()), 2);
    }
    EXPECT_STREQ(arm->GetName().CStr(), "Arm");

    // Leg is free, so a new named group appears beside the temporary one: Untitled, Arm and Leg
    // make three.
    selection->Rename("Leg");
    ASSERT_EQ(CountGroupsOf(fixture.Model()), 3);
    auto* named = static_cast<GroupObject*>(fixture.Model().FindChild("Leg", kTypeGroupObject));
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->options & kGroupTemporary);
    EXPECT_EQ(named->controlPoints->item, points[0]);
    EXPECT_EQ(named->controlPoints->next->item, points[1]);
    EXPECT_TRUE(points[0]->flags & CP_IN_LIST);
    EXPECT_TRUE(named->IsModified());
    EXPECT_STREQ(selection->GetName().CStr(), "Untitled");
    EXPECT_TRUE(selection->options & kGroupTemporary);

    // A named group is renamed in place.
    named->Rename("Foot");
    EXPECT_STREQ(named->GetName().CStr(), "Foot");
}

TEST(GroupObjectTree, SelectionMarksAndDeselectionDropsATemporaryGroup) {
    HeadlessHost& host = FreshHost();
    TestModel fixture;
    std::vector<ControlPoint*> points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    GroupObject* selection = AddGroupTo(fixture.Model(), "Untitled", kGroupTemporary);
    // Neither list marks its points here, so a CP_IN_LIST seen later must come from Select. The
    // two groups hold different points, which shows whose marks were set.
    AddCPToList(selection->controlPoints, points[1], false);
    GroupObject* named = AddGroupTo(fixture.Model(), "Arm", 0);
    AddCPToList(named->controlPoints, points[0], false);

    // Clears whatever building the groups left behind, so the check after Deselect tells only of
    // selecting and deselecting.
    fixture.Model().ClearModified();
    selection->Select();
    EXPECT_TRUE(points[1]->flags & CP_IN_LIST);
    EXPECT_FALSE(points[0]->flags & CP_IN_LIST);
    SetCurrentControlPointReference(points[1]);
    selection->Deselect();
    EXPECT_FALSE(points[1]->flags & CP_IN_LIST);
    EXPECT_EQ(GetCurrentControlPoint(), nullptr);
    EXPECT_EQ(CountGroupsOf(fixture.Model()), 1);
    // The selection's group went with the selection, which is no edit of the model.
    EXPECT_FALSE(fixture.Model().IsModified());
    const auto& requests = host.Workspace().ViewRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().second, WorkspaceHost::ViewRequest::ReleaseInViews);

    // A named group stays on deselection and goes on Delete.
    named->Select();
    named->Deselect();
    EXPECT_EQ(CountGroupsOf(fixture.Model()), 1);
    EXPECT_FALSE(points[0]->flags & CP_IN_LIST);
    // Selected again so that Delete meets a marked point and has to see the mark cleared.
    named->Select();
    EXPECT_EQ(named->Delete(), 0);
    EXPECT_EQ(CountGroupsOf(fixture.Model()), 0);
    EXPECT_TRUE(fixture.Model().IsModified());
    EXPECT_FALSE(points[0]->flags & CP_IN_LIST);
}

namespace {

// A project that holds one current object, as the tree's selection makes it.
class GroupTreeProject : public ProjectSeam {
public:
    bool IsFileListed(const String&) override { return false; }
    void AddListedFile(const String&) override {}
    void MarkProjectModified() override {}
    // The order matters: Deselect can take a temporary group away, so its Selected flag is cleared
    // first, and afterwards only the pointer is reset without looking at the object.
    void DeselectCurrentObject(bool) override {
        if (!current)
            return;
        current->ClearFlags(ObjectFlags::Selected);
        current->Deselect();
        current = nullptr;
    }
    VeskObject* GetFolder(ProjectFolder) override { return nullptr; }
    VeskObject* GetProjectObject() override { return nullptr; }
    VeskObject* GetCurrentObject() override { return current; }
    void SetCurrentObject(VeskObject* object) override { current = object; }
    GroupObject* GetCurrentGroup() override { return nullptr; }
    ScriptObject* FindPlacedObject(const String&) override { return nullptr; }
    bool SaveProject() override { return false; }

    VeskObject* current = nullptr;
};

} // namespace

TEST(GroupObjectTree, DeletingTheCurrentGroupLeavesTheProjectWithoutIt) {
    FreshHost();
    TestModel fixture;
    GroupTreeProject project;
    // The project lives on this function's stack, so the former seam is kept and put back before
    // the function ends.
    ProjectSeam* before = GetProjectSeam();
    InstallProjectSeam(&project);
    for (std::uint32_t options : {0u, kGroupTemporary}) {
        GroupObject* group = AddGroupTo(fixture.Model(), "Arm", options);
        // The flag and the current object are set together, the state that DeselectCurrentObject
        // undoes together.
        group->SetFlags(ObjectFlags::Selected);
        project.current = group;
        // Deselecting a temporary group already removes it from the model, so Delete has to cope
        // with a group that goes on the way. Nothing in the test resets project.current, so a null
        // there shows that Delete reached the project.
        EXPECT_EQ(group->Delete(), 0);
        EXPECT_EQ(project.current, nullptr);
        EXPECT_EQ(CountGroupsOf(fixture.Model()), 0);
    }
    InstallProjectSeam(before);
}
