// Linking, unlinking, moving, searching and deleting objects of the project tree.
#include "TestObjects.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "foundation/ProjectTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The tests build small trees on a fresh headless host, change them through the linking, moving
// and deleting methods, and compare the resulting child lists. Parents are mostly OwnerObject
// variables, which delete whatever is still linked below them; objects that a test detaches belong
// to the test, which deletes them itself. Where handles matter, the host's project tree is checked
// against the objects.
class ObjectTreeTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }
    HeadlessHost* host = nullptr;
};

// Walks the sibling chain and also checks that each child points back to this parent, so every
// comparison of names tests the links in both directions.
std::vector<std::string> ChildNames(const VeskObject& parent) {
    std::vector<std::string> names;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        names.push_back(child->GetName().CStr());
        EXPECT_EQ(child->GetParent(), &parent);
    }
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST_F(ObjectTreeTest, NewObjectIsEmbeddedUnnamedAndUnlinked) {
    PlainObject object;
    EXPECT_EQ(object.GetFlags(), ObjectFlags::Embedded);
    EXPECT_TRUE(object.GetName().IsNull());
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_EQ(object.GetFirstChild(), nullptr);
    EXPECT_EQ(object.GetNextSibling(), nullptr);
    // The name of a new object is null, but its title is an empty text that can be read without a
    // check.
    EXPECT_STREQ(object.GetTitle().CStr(), "");
    object.SetName("C:\\Models\\Robot.mdl");
    EXPECT_STREQ(object.GetTitle().CStr(), "Robot");
}

TEST_F(ObjectTreeTest, InsertByTypeJoinsTheFirstRunOfItsType) {
    OwnerObject parent;
    for (auto [type, name] : {std::pair{15, "a"}, {15, "b"}, {17, "c"}, {15, "d"}})
        parent.AddChildQuiet(new PlainObject(type, name));
    // The types are 15, 15, 17, 15. The new object goes behind b, at the end of the first run of
    // its type, and not behind d.
    parent.InsertChildByType(new PlainObject(15, "new"));
    EXPECT_EQ(ChildNames(parent), (Names{"a", "b", "new", "c", "d"}));
    // No child has type 40, so there is no run to join and the object goes last.
    parent.InsertChildByType(new PlainObject(40, "other"));
    EXPECT_EQ(ChildNames(parent), (Names{"a", "b", "new", "c", "d", "other"}));
    EXPECT_TRUE(parent.IsModified());
}

TEST_F(ObjectTreeTest, InsertByNameKeepsAscendingOrderIgnoringCase) {
    OwnerObject parent;
    parent.InsertChildByName(new PlainObject(15, "c"));
    parent.InsertChildByName(new PlainObject(15, "a"));
    parent.InsertChildByName(new PlainObject(15, "B"));
    // "b" equals "B" when case is ignored, and it lands behind it: equal names keep the order in
    // which they were inserted. The unnamed object added next sorts before all names.
    parent.InsertChildByName(new PlainObject(15, "b"));
    parent.InsertChildByName(new PlainObject(15));
    EXPECT_EQ(ChildNames(parent), (Names{"", "a", "B", "b", "c"}));
}

TEST_F(ObjectTreeTest, LinkingTellsTheParentAndOnlyAddChildQuietLeavesItUnmodified) {
    struct Watcher : OwnerObject {
        void ChildLinked(VeskObject* child) override { linked.push_back(child); }
        std::vector<VeskObject*> linked;
    } parent;
    auto* a = new PlainObject(15, "a");
    auto* b = new PlainObject(15, "b");
    auto* c = new PlainObject(15, "c");
    parent.AddChildQuiet(a);
    EXPECT_FALSE(parent.IsModified());
    parent.InsertFirstChild(b);
    EXPECT_TRUE(parent.IsModified());
    parent.InsertChildAfter(c, b);
    EXPECT_EQ(ChildNames(parent), (Names{"b", "c", "a"}));
    // The parent is told in the order of linking, which differs from the order in the list, and
    // AddChildQuiet tells it too. Quiet means only that the parent is not marked as modified.
    EXPECT_EQ(parent.linked, (std::vector<VeskObject*>{a, b, c}));
}

TEST_F(ObjectTreeTest, AnAppendAfterAnyChangeToTheListsStillGoesLast) {
    // Loaders append child after child; whatever changed the lists since the last append, the
    // next child still goes at the end of the list as it is now.
    struct Case {
        const char* change;
        std::function<void(OwnerObject& parent, VeskObject& last)> apply;
        Names expected;
    };
    // A last child remembered from the previous append would be wrong in several of these cases:
    // deleted, no longer linked, or followed by another child. In the last case x goes into the
    // list of b, so the parent's own list does not change.
    const Case cases[] = {
        {"nothing", [](OwnerObject&, VeskObject&) {}, {"a", "b", "c"}},
        {"the last child deleted",
         [](OwnerObject&, VeskObject& last) { delete &last; },
         {"a", "c"}},
        {"the last child detached",
         [](OwnerObject&, VeskObject& last) {
             // Detach unlinks the object without deleting it, so the case has to delete it.
             last.Detach();
             delete &last;
         },
         {"a", "c"}},
        {"a child inserted after the last",
         [](OwnerObject& parent, VeskObject& last) {
             parent.InsertChildAfter(new PlainObject(15, "x"), &last);
         },
         {"a", "b", "x", "c"}},
        {"a child inserted first",
         [](OwnerObject& parent, VeskObject&) {
             parent.InsertFirstChild(new PlainObject(15, "x"));
         },
         {"x", "a", "b", "c"}},
        {"a child appended below the last",
         [](OwnerObject&, VeskObject& last) { last.AddChildQuiet(new PlainObject(15, "x")); },
         {"a", "b", "c"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        OwnerObject parent(1, "parent");
        parent.AddChildQuiet(new PlainObject(15, "a"));
        // Made on the heap, because two of the cases delete it; otherwise the parent deletes it.
        auto* last = new OwnerObject(15, "b");
        parent.AddChildQuiet(last);
        test.apply(parent, *last);
        parent.AddChildQuiet(new PlainObject(15, "c"));
        EXPECT_EQ(ChildNames(parent), test.expected);
    }
}

TEST_F(ObjectTreeTest, DetachMovesTheChildrenIntoThePlaceOfTheObject) {
    OwnerObject parent(1, "parent");
    auto* before = new PlainObject(15, "before");
    auto* middle = new PlainObject(15, "middle");
    auto* after = new PlainObject(15, "after");
    parent.AddChildQuiet(before);
    parent.AddChildQuiet(middle);
    parent.AddChildQuiet(after);
    middle->AddChildQuiet(new PlainObject(15, "x"));
    middle->AddChildQuiet(new PlainObject(15, "y"));

    // The children take the object's place in the list in their own order, x and y between before
    // and after, and the object is left without any links. The caller then has to delete it.
    middle->Detach();
    EXPECT_EQ(ChildNames(parent), (Names{"before", "x", "y", "after"}));
    EXPECT_EQ(middle->GetParent(), nullptr);
    EXPECT_EQ(middle->GetFirstChild(), nullptr);
    EXPECT_EQ(middle->GetNextSibling(), nullptr);
    EXPECT_TRUE(parent.IsModified());
    delete middle;
}

TEST_F(ObjectTreeTest, DetachSubtreeKeepsTheSubtreeBelowTheObject) {
    OwnerObject parent;
    auto* first = new PlainObject(15, "first");
    auto* moved = new OwnerObject(15, "moved");
    parent.AddChildQuiet(first);
    parent.AddChildQuiet(moved);
    moved->AddChildQuiet(new PlainObject(15, "x"));
    // Any handles other than 0 will do, since the test only checks that DetachSubtree resets them
    // in the object and below it.
    moved->SetTreeItem(7);
    moved->GetFirstChild()->SetTreeItem(8);

    moved->DetachSubtree();
    EXPECT_EQ(ChildNames(parent), (Names{"first"}));
    EXPECT_EQ(ChildNames(*moved), (Names{"x"}));
    EXPECT_EQ(moved->GetTreeItem(), 0u);
    EXPECT_EQ(moved->GetFirstChild()->GetTreeItem(), 0u);
    // No parent owns the object any more. As an OwnerObject it takes x with it.
    delete moved;
}

TEST_F(ObjectTreeTest, MoveToMovesTheObjectAloneAndShowsItSelected) {
    OwnerObject root(1, "root");
    auto* from = new OwnerObject(15, "from");
    auto* to = new OwnerObject(15, "to");
    root.AddChildQuiet(from);
    root.AddChildQuiet(to);
    auto* moved = new PlainObject(15, "moved");
    from->AddChildQuiet(moved);
    moved->AddChildQuiet(new PlainObject(15, "child"));
    to->AddChildQuiet(new PlainObject(15, "t1"));
    root.AddToProjectTree(false);

    // The second argument is the sibling to go behind, here t1. Only the object itself moves; its
    // child takes its old place under from.
    moved->MoveTo(to, to->GetFirstChild());
    EXPECT_EQ(ChildNames(*from), (Names{"child"}));
    EXPECT_EQ(ChildNames(*to), (Names{"t1", "moved"}));
    HeadlessProjectTree& tree = host->ProjectTree();
    // Both the moved object and the child it left behind need valid items under their new parents.
    // The destination is expanded as well, so that the selected item can be seen.
    ASSERT_NE(moved->GetTreeItem(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), moved->GetTreeItem());
    EXPECT_EQ(tree.FindItem(moved->GetTreeItem())->parent, to->GetTreeItem());
    ASSERT_NE(from->GetFirstChild()->GetTreeItem(), 0u);
    EXPECT_EQ(tree.FindItem(from->GetFirstChild()->GetTreeItem())->parent, from->GetTreeItem());
    EXPECT_TRUE(tree.FindItem(to->GetTreeItem())->expanded);
}

TEST_F(ObjectTreeTest, DeletingAnOwnerDeletesTheSubtreeAndAPlainObjectHandsItsChildrenUp) {
    int before = PlainObject::alive;
    {
        OwnerObject root;
        auto* owner = new OwnerObject(15, "owner");
        root.AddChildQuiet(owner);
        owner->AddChildQuiet(new PlainObject(15, "a"));
        owner->GetFirstChild()->AddChildQuiet(new PlainObject(15, "b"));
        delete owner;
        // Only the root is left of the objects made here. Although a is a plain object that would
        // hand its child up when deleted alone, b goes too, because the owner deletes its whole
        // subtree.
        EXPECT_EQ(PlainObject::alive, before + 1);

        auto* plain = new PlainObject(15, "plain");
        root.AddChildQuiet(plain);
        plain->AddChildQuiet(new PlainObject(15, "kept"));
        // A plain object passes its child to its own parent before it goes, so "kept" now belongs
        // to the root and is deleted with it when the block ends.
        delete plain;
        EXPECT_EQ(ChildNames(root), (Names{"kept"}));
    }
    EXPECT_EQ(PlainObject::alive, before);
}

TEST_F(ObjectTreeTest, ChildrenHandedUpByADeletedObjectKeepNoItemOfTheDeletedBranch) {
    OwnerObject root(15, "root");
    auto* plain = new PlainObject(15, "plain");
    root.AddChildQuiet(plain);
    VeskObject* kept = new PlainObject(15, "kept");
    plain->AddChildQuiet(kept);
    kept->AddChildQuiet(new PlainObject(15, "grandchild"));
    InsertObjectItem(root, false, nullptr, nullptr);
    ASSERT_NE(kept->GetTreeItem(), 0u);

    // The tree deletes the items below the deleted object's item with it; a handle kept by a
    // child that moved up would name an item that no longer exists.
    delete plain;
    ASSERT_EQ(root.GetFirstChild(), kept);
    // Either outcome is accepted: the handle is 0, or it names an item that exists. The grandchild
    // is checked too, since its item lay in the same deleted branch.
    for (VeskObject* object : {kept, kept->GetFirstChild()})
        EXPECT_TRUE(object->GetTreeItem() == 0 ||
                    host->ProjectTree().FindItem(object->GetTreeItem()) != nullptr)
            << object->GetName().CStr();
}

TEST_F(ObjectTreeTest, SearchesMatchNamesTitlesAndTypes) {
    OwnerObject root;
    auto* model = new OwnerObject(14, "C:\\Models\\Robot.mdl");
    auto* bone = new PlainObject(17, "Bone2");
    root.AddChildQuiet(model);
    root.AddChildQuiet(new PlainObject(17, "robot"));
    model->AddChildQuiet(bone);

    // FindChild compares whole names, ignoring case. "Robot" is not the whole name of the model,
    // so the search with type 14 finds nothing.
    EXPECT_EQ(root.FindChild("c:\\models\\robot.MDL", 14), model);
    EXPECT_EQ(root.FindChild("Robot", 14), nullptr);
    // Type 0 matches every type, which makes the bone called "robot" the first match.
    EXPECT_EQ(root.FindChild("Robot", 0)->GetTypeId(), 17);
    EXPECT_EQ(root.FindChildByTitle("robot", 14), model);
    // The searched text is reduced to its title as well, so folder and extension need not agree.
    // The model comes before the bone in the list and is found first.
    EXPECT_EQ(root.FindChildByTitle("D:\\robot.x", 0), model);
    EXPECT_EQ(root.FindChildByTitle("robot", 17)->GetTypeId(), 17);
    // This search starts at the object it is called on and goes down into its children, so it
    // finds a bone that the root's own child list does not contain.
    EXPECT_EQ(root.GetFirstChild()->FindInTreeByTitle("bone2", 17), bone);
    EXPECT_EQ(root.GetFirstChild()->FindInTreeByTitle("bone2", 15), nullptr);
    EXPECT_TRUE(root.HasDescendant(bone));
    EXPECT_FALSE(root.HasDescendant(&root));
}

TEST_F(ObjectTreeTest, ModifiedStateMarksTheProjectOnceAndSkipsObjectsThatCannotBeModified) {
    Project project;
    SetCurrentProject(&project);
    // Cleared so that the checks below see only what SetModified does to the project.
    project.ClearFlags(ObjectFlags::Modified);
    struct Bone : PlainObject {
        bool CanBeModified() const override { return false; }
    } bone;
    // An object that cannot be modified ignores the call, and the project is not marked on its
    // behalf.
    bone.SetModified();
    EXPECT_FALSE(bone.IsModified());
    EXPECT_FALSE(project.IsModified());

    PlainObject object(15, "Model1");
    // The object is not linked to the project, so it gets its tree item by hand; the item is
    // needed to see the " *" that marks a modified object.
    object.SetTreeItem(host->ProjectTree().InsertItem(object, 0, 0, "Model1", 0, 0));
    object.SetModified();
    EXPECT_TRUE(object.IsModified());
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(host->ProjectTree().FindItem(object.GetTreeItem())->text, "Model1 *");
    int titleUpdates = host->Workspace().TitleUpdates();
    project.ClearFlags(ObjectFlags::Modified);
    // The object is already modified, so the second call does nothing: the project flag that was
    // just cleared stays clear and the window title is not updated again.
    object.SetModified();
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(host->Workspace().TitleUpdates(), titleUpdates);

    object.SetModifiedState(false);
    EXPECT_FALSE(object.IsModified());
    EXPECT_EQ(host->ProjectTree().FindItem(object.GetTreeItem())->text, "Model1");
    EXPECT_FALSE(project.IsSubtreeModified());
    // The global pointer must not outlive the local project.
    SetCurrentProject(nullptr);
}
