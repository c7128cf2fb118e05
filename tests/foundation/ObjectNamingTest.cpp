// Renaming, unique names, deletion with its questions, and the drop check.
#include "TestObjects.h"
#include "TestSupport.h"

#include "app/Project.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts with a fresh headless host, which takes the place of the user interface: tests
// script the answers to its message boxes and then read back the messages, beeps, label edits and
// closed documents it recorded. Rename, Delete and CheckDrop are judged by both their effect on
// the objects and these records.
class ObjectNamingTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }
    HeadlessHost* host = nullptr;
};

// An object with a file of its own whose Save As is cancelled or fails.
class FiledObject : public PlainObject {
public:
    using PlainObject::PlainObject;
    // Counts the call and answers saveResult, which stays false unless a test changes it. A "Yes"
    // to the save question therefore ends in a failed save.
    bool SaveFile() override {
        ++saves;
        return saveResult;
    }
    bool SaveFileAs() override {
        ++savesAs;
        return saveResult;
    }
    int saves = 0;
    int savesAs = 0;
    bool saveResult = false;
};

} // namespace

TEST_F(ObjectNamingTest, RenameChecksTitlesOfSiblingsOfTheSameType) {
    OwnerObject parent;
    auto* bone = new PlainObject(17, "Bone1");
    parent.AddChildQuiet(bone);
    parent.AddChildQuiet(new PlainObject(17, "Bone2"));
    parent.AddChildQuiet(new PlainObject(14, "Model"));
    // The object needs an item in the project tree, because the checks below look at the label
    // edit and at the text of that item.
    bone->AddToProjectTree(false);

    // A name that differs only in case from the present one changes nothing.
    bone->Rename("bone1");
    EXPECT_STREQ(bone->GetName().CStr(), "Bone1");
    EXPECT_FALSE(bone->IsModified());

    // Names are compared by title, without folder and extension and ignoring case.
    // "C:\bones\BONE2" clashes with the sibling Bone2, and "Bone1.x" with the title the object
    // itself has at present.
    for (const char* used : {"Bone1.x", "C:\\bones\\BONE2"}) {
        std::size_t shown = host->Messages().size();
        bone->Rename(used);
        EXPECT_STREQ(bone->GetName().CStr(), "Bone1");
        ASSERT_EQ(host->Messages().size(), shown + 1);
        EXPECT_EQ(host->Messages().back().text,
                  "Name [" + std::string(used) + "] already used.  Please change name.");
        EXPECT_EQ(host->Messages().back().kind, kMessageInformation);
        EXPECT_EQ(host->Messages().back().caption, "Vesk 3D Animation");
    }
    // A refused rename opens the label of the same item for editing again, so the user can type
    // another name.
    EXPECT_EQ(host->ProjectTree().LabelEdits().back(), bone->GetTreeItem());

    // The sibling called Model is of type 14 and the bone of type 17, so the name is free for the
    // bone.
    bone->Rename("Model");
    EXPECT_STREQ(bone->GetName().CStr(), "Model");
    EXPECT_TRUE(bone->IsModified());
    EXPECT_EQ(host->ProjectTree().FindItem(bone->GetTreeItem())->text, "Model *");
}

TEST_F(ObjectNamingTest, MakeUniqueNameNumbersTheStemAndKeepsTheExtension) {
    OwnerObject destination;
    destination.AddChildQuiet(new PlainObject(17, "Bone1"));
    destination.AddChildQuiet(new PlainObject(17, "Bone3"));
    destination.AddChildQuiet(new PlainObject(14, "Model3.mdl"));
    OwnerObject incoming;
    auto* bone = new PlainObject(17, "Bone3");
    auto* model = new PlainObject(14, "Model3.mdl");
    auto* fresh = new PlainObject(17, "Spine");
    incoming.AddChildQuiet(bone);
    incoming.AddChildQuiet(model);
    incoming.AddChildQuiet(fresh);
    VeskObject* first = destination.GetFirstChild();

    // The name must be free among the destination's objects and among the incoming ones. For
    // "Bone3" the number is dropped and counting starts at 1: Bone1 is taken in the destination,
    // so the result is Bone2. "Model3.mdl" becomes "Model1.mdl" in the same way.
    EXPECT_TRUE(VeskObject::MakeUniqueName(first, incoming.GetFirstChild(), bone));
    EXPECT_STREQ(bone->GetName().CStr(), "Bone2");
    EXPECT_TRUE(VeskObject::MakeUniqueName(first, incoming.GetFirstChild(), model));
    EXPECT_STREQ(model->GetName().CStr(), "Model1.mdl");
    // The object is itself in the incoming list but does not count as a clash with itself, so a
    // name nobody else uses is kept.
    EXPECT_TRUE(VeskObject::MakeUniqueName(first, incoming.GetFirstChild(), fresh));
    EXPECT_STREQ(fresh->GetName().CStr(), "Spine");
}

TEST_F(ObjectNamingTest, MakeUniqueNamesInTreeStopsAtAClashWithAnObjectInItsOwnFile) {
    OwnerObject destination;
    auto* filed = new PlainObject(14, "C:\\Models\\Robot.mdl");
    // Without Embedded the object counts as one with a file of its own, and a clash with it ends
    // the renaming instead of giving the incoming object a number.
    filed->ClearEmbedded();
    destination.AddChildQuiet(new PlainObject(17, "Bone1"));
    destination.AddChildQuiet(filed);
    OwnerObject incoming;
    auto* bone = new OwnerObject(17, "Bone1");
    bone->AddChildQuiet(new PlainObject(17, "Bone1"));
    auto* robot = new PlainObject(14, "Robot");
    incoming.AddChildQuiet(bone);
    incoming.AddChildQuiet(robot);

    EXPECT_FALSE(VeskObject::MakeUniqueNamesInTree(
        destination.GetFirstChild(), incoming.GetFirstChild(), incoming.GetFirstChild()));
    // Renames made before the stop are kept, so after false the incoming tree is partly renamed.
    EXPECT_STREQ(bone->GetName().CStr(), "Bone2");
    // The child clashes with the destination's Bone1 and its renamed parent Bone2.
    EXPECT_STREQ(bone->GetFirstChild()->GetName().CStr(), "Bone3");
    EXPECT_STREQ(robot->GetName().CStr(), "Robot");
}

TEST_F(ObjectNamingTest, CanDeleteAsksWhatTheStateOfTheObjectCalls) {
    struct Case {
        const char* description;
        bool modified;
        bool embedded;
        bool hasFile;
        // Passed to CanDelete. It decides only for unmodified objects whether there is a question;
        // a modified embedded object asks even when this is false.
        bool ask;
        int answer;
        bool expected;
        const char* message; // null: no question
        int kind;
        int savesAs;
        int saves;
    };
    // Embedded objects can only be removed or kept, so they get a yes/no question. An object with
    // its own file is offered a save: "Yes" calls SaveFile if HasFile is set and SaveFileAs
    // otherwise, "No" deletes without saving, and "Cancel" keeps the object. A save that fails
    // also keeps it, so no changes are lost.
    const Case cases[] = {
        {"unmodified, no ask", false, true, false, false, kAnswerYes, true, nullptr, 0, 0, 0},
        {"unmodified, ask, No", false, true, false, true, kAnswerNo, false, "Delete Robot?",
         kMessageYesNo, 0, 0},
        {"unmodified, ask, Yes", false, true, false, true, kAnswerYes, true, "Delete Robot?",
         kMessageYesNo, 0, 0},
        {"embedded, modified, Yes", true, true, false, false, kAnswerYes, true,
         "Robot has been modified.\nRemove anyway?", kMessageYesNo, 0, 0},
        {"embedded, modified, No", true, true, false, true, kAnswerNo, false,
         "Robot has been modified.\nRemove anyway?", kMessageYesNo, 0, 0},
        {"own file, Yes, Save As cancelled", true, false, false, true, kAnswerYes, false,
         "Save changes to Robot?", kMessageYesNoCancel, 1, 0},
        {"own file with HasFile, Yes, save fails", true, false, true, true, kAnswerYes, false,
         "Save changes to Robot?", kMessageYesNoCancel, 0, 1},
        {"own file, No", true, false, false, true, kAnswerNo, true, "Save changes to Robot?",
         kMessageYesNoCancel, 0, 0},
        {"own file, Cancel", true, false, false, true, kAnswerCancel, false,
         "Save changes to Robot?", kMessageYesNoCancel, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        host->ClearRecords();
        OwnerObject parent;
        auto* object = new FiledObject(14, "C:\\Models\\Robot.mdl");
        parent.AddChildQuiet(object);
        // New objects start out embedded, so the flag has to be taken away for the cases with a
        // file of their own.
        if (!c.embedded)
            object->ClearEmbedded();
        if (c.hasFile)
            object->SetFlags(ObjectFlags::HasFile);
        if (c.modified)
            object->SetFlags(ObjectFlags::Modified);
        // The answer is scripted for every case, also for the one without a question, where the
        // empty message list shows that it was not used.
        host->ScriptMessageAnswer(c.answer);
        EXPECT_EQ(object->CanDelete(c.ask), c.expected);
        if (c.message) {
            ASSERT_EQ(host->Messages().size(), 1u);
            EXPECT_EQ(host->Messages()[0].text, c.message);
            EXPECT_EQ(host->Messages()[0].kind, c.kind);
        } else {
            EXPECT_TRUE(host->Messages().empty());
        }
        EXPECT_EQ(object->savesAs, c.savesAs);
        EXPECT_EQ(object->saves, c.saves);
    }
}

TEST_F(ObjectNamingTest, ModifiedChildMakesTheParentAskAndWarnIfModifiedSilencesIt) {
    OwnerObject parent(15, "Parent");
    auto* child = new PlainObject(15, "Child");
    parent.AddChildQuiet(child);
    // Only the child is modified. The parent still asks, even with false as argument, because
    // deleting it would delete the child's changes too.
    child->SetFlags(ObjectFlags::Modified);
    host->ScriptMessageAnswer(kAnswerNo);
    EXPECT_FALSE(parent.CanDelete(false));
    EXPECT_EQ(host->Messages().at(0).text, "Parent has been modified.\nRemove anyway?");

    struct Quiet : OwnerObject {
        bool WarnIfModified() const override { return false; }
    } quiet;
    quiet.SetFlags(ObjectFlags::Modified);
    // The object is modified and the call asks for a question, but WarnIfModified answers false
    // and no message is added; the count stays at the one from the parent.
    EXPECT_TRUE(quiet.CanDelete(true));
    EXPECT_EQ(host->Messages().size(), 1u);
}

TEST_F(ObjectNamingTest, DeleteAsksThenClosesDocumentsClearsTheCurrentObjectAndDeletes) {
    Project project;
    SetCurrentProject(&project);
    auto* object = new OwnerObject(14, "Robot");
    project.AddChildQuiet(object);
    object->AddChildQuiet(new PlainObject(17, "Bone1"));
    object->AddToProjectTree(true);
    project.SetCurrentObject(object);
    // Counted after the object and its child were made, so the refused deletion must leave the
    // count unchanged and the accepted one must lower it by two.
    int alive = PlainObject::alive;

    host->ScriptMessageAnswer(kAnswerNo);
    EXPECT_EQ(object->Delete(), 0);
    EXPECT_EQ(PlainObject::alive, alive);
    EXPECT_EQ(project.GetCurrentObject(), object);

    host->ScriptMessageAnswer(kAnswerYes);
    EXPECT_EQ(object->Delete(), 1);
    EXPECT_EQ(PlainObject::alive, alive - 2);
    // The project keeps a plain pointer to its current object, which would dangle if the deletion
    // did not clear it.
    EXPECT_EQ(project.GetCurrentObject(), nullptr);
    ASSERT_EQ(host->Workspace().ClosedFor().size(), 1u);
    // The object is gone by now; its old address is only compared, not followed.
    EXPECT_EQ(host->Workspace().ClosedFor()[0], object);
    EXPECT_EQ(host->ProjectTree().ItemCount(), 0u);
    EXPECT_EQ(host->Messages().back().text, "Delete Robot?");
    // The project is a local variable, so the global pointer must be cleared before it goes out of
    // scope.
    SetCurrentProject(nullptr);
}

TEST_F(ObjectNamingTest, FoldersRefuseToBeDeletedWithABeep) {
    Project project;
    VeskObject* folder = project.GetFirstChild();
    // The result is 1 although the folder stays where it is, so the refusal shows in the beep and
    // in the unchanged first child.
    EXPECT_EQ(folder->Delete(), 1);
    EXPECT_EQ(project.GetFirstChild(), folder);
    EXPECT_EQ(host->Beeps(), 1);
}

TEST_F(ObjectNamingTest, CheckDropRefusesDropsThatLeaveTheObjectWhereItIs) {
    OwnerObject parent;
    auto* a = new PlainObject(15, "a");
    auto* b = new PlainObject(15, "b");
    auto* c = new PlainObject(15, "c");
    parent.AddChildQuiet(a);
    parent.AddChildQuiet(b);
    parent.AddChildQuiet(c);
    // The kind that the parent answers when it is asked about a drop. CheckDrop passes it on, so a
    // 2 below means that the parent was asked and agreed.
    parent.dropKind = 2;

    // An object cannot be dropped on itself. In the calls that follow, the second argument is the
    // sibling after which the object would go, and null stands for the first place.
    EXPECT_EQ(parent.CheckDrop(&parent, nullptr), 0);
    EXPECT_EQ(parent.CheckDrop(b, a), 0); // after the sibling it already follows
    EXPECT_EQ(parent.CheckDrop(b, b), 0);
    EXPECT_EQ(parent.CheckDrop(a, nullptr), 0); // first where it is first
    // The useless drops were refused before the parent was asked.
    EXPECT_EQ(parent.lastDragged, nullptr);

    // Moving a behind b changes the order, so this time the question reaches the parent with both
    // arguments.
    EXPECT_EQ(parent.CheckDrop(a, b), 2);
    EXPECT_EQ(parent.lastDragged, a);
    EXPECT_EQ(parent.lastAfter, b);
    EXPECT_EQ(parent.CheckDrop(c, nullptr), 2);

    host->SetKeyState(false, true);
    parent.lastDragged = nullptr;
    EXPECT_EQ(parent.CheckDrop(b, a), 2); // a copy may go where the original is
    EXPECT_EQ(parent.lastDragged, b);
    // Copying lifts the rule about the unchanged place but not the one about dropping an object on
    // itself.
    EXPECT_EQ(parent.CheckDrop(&parent, nullptr), 0);
}
