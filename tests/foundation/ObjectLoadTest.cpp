// The section protocol: what the VeskObject part writes and reads, children made by the factory,
// skipped sections, the wrappers, and the results of ParseArg.
#include "StreamText.h"
#include "TestObjects.h"
#include "TestSupport.h"

#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The ids under which the headers "[CHOR]", "[GROUP]" and their closing headers reach a parse
// hook. kGroup is also the key under which the tests register their own factory function.
constexpr std::int32_t kChor = 900;
constexpr std::int32_t kEndChor = 901;
constexpr std::int32_t kGroup = 1100;
constexpr std::int32_t kEndGroup = 1101;
// The id that an "Embedded=" line brings to the hook. The tests use that line as a trigger: when
// it arrives, their hook answers with the parse result under test.
constexpr std::int32_t kLabelEmbedded = 8;

// The hook that every test group answers its lines with; none: the VeskObject part.
std::function<int(OwnerObject&, VeskStream&, MemoryStream&, std::int32_t)> groupHook;

// The factory function for "GROUP" sections. The hook it installs looks up groupHook for each
// line, not once when the object is made, so one test hook serves every group of a load, nested
// ones included.
VeskObject* MakeGroup(VeskObject&) {
    auto* group = new OwnerObject(6);
    group->parseHook = [](OwnerObject& self, VeskStream& stream, MemoryStream& line,
                          std::int32_t id) {
        // The closing header is answered before groupHook is asked, so a test hook cannot keep a
        // group from ending and has to deal only with the lines it cares about.
        if (id == kEndGroup)
            return static_cast<int>(kParseEnd);
        return groupHook ? groupHook(self, stream, line, id) : -1;
    };
    return group;
}

// Makes "GROUP" sections test groups while the test runs.
class ScopedGroupKind {
public:
    // The registered kind is copied in the initializer, before the body replaces it; the other
    // order would save the test kind and lose the real one.
    ScopedGroupKind() : previous_(TheObjectRegistry().Find(kGroup)) {
        TheObjectRegistry().Set(kGroup, {MakeGroup, false});
    }
    // Besides restoring the registry, this empties groupHook, which may hold references to local
    // variables of the finished test, such as the discard counter, and must not answer lines in
    // the next one.
    ~ScopedGroupKind() {
        TheObjectRegistry().Set(kGroup, previous_);
        groupHook = nullptr;
    }

private:
    ObjectKind previous_;
};

// A top object whose section is "CHOR".
class TopObject : public OwnerObject {
public:
    TopObject() : OwnerObject(0) {
        // The text handed to a top object starts with its own "[CHOR]" header, so the hook has to
        // take that line itself. A group needs no such answer, since its header is read by the
        // load that creates it. Every other line goes to the VeskObject part through -1.
        parseHook = [](OwnerObject&, VeskStream&, MemoryStream&, std::int32_t id) {
            if (id == kChor)
                return static_cast<int>(kParseTaken);
            return id == kEndChor ? static_cast<int>(kParseEnd) : -1;
        };
    }
};

// Reads the text through a stream of its own and returns the answer of Load. The seek makes
// reading begin at the first byte, and the text has to live only as long as the call.
bool LoadText(VeskObject& object, const std::string& text) {
    MemoryStream stream;
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Seek(0, VeskStream::kFromStart);
    return object.Load(stream);
}

class ObjectLoadTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }
    HeadlessHost* host = nullptr;
    // As a member it is built before SetUp and destroyed after the test body, so each test runs
    // with the test groups registered and the next one finds the registry as it was.
    ScopedGroupKind groups;
};

} // namespace

// The bone answers false to CanBeModified, so its text must be missing from the result, while the
// child is written through its own Save.
TEST_F(ObjectLoadTest, SaveWritesSetFlagsAndTheChildrenThatCanBeModified) {
    OwnerObject object;
    struct Bone : PlainObject {
        bool CanBeModified() const override { return false; }
        bool Save(VeskStream& stream) override {
            stream.WriteString("bone written").WriteLineEnd();
            return true;
        }
    };
    struct Child : PlainObject {
        bool Save(VeskStream& stream) override {
            stream.WriteString("child").WriteLineEnd();
            return VeskObject::Save(stream);
        }
    };
    object.AddChildQuiet(new Child);
    object.AddChildQuiet(new Bone);
    object.GetFirstChild()->SetFlags(ObjectFlags::Modified | ObjectFlags::Expanded);
    object.SetFlags(ObjectFlags::Modified);
    // The parent has only the Modified flag set, and that flag is not written, so the section
    // consists of the child's lines alone. Saving also clears Modified in the whole subtree, which
    // the next check confirms.
    EXPECT_EQ(SavedSection(object), "child\r\nExpanded=TRUE\r\n");
    EXPECT_FALSE(object.IsSubtreeModified());

    object.SetFlags(ObjectFlags::Selected | ObjectFlags::Expanded);
    // An object's own flags come before its children, Selected ahead of Expanded.
    EXPECT_EQ(SavedSection(object), "Selected=TRUE\r\nExpanded=TRUE\r\nchild\r\nExpanded=TRUE\r\n");
}

TEST_F(ObjectLoadTest, TheVeskObjectPartReadsNamesAndFlags) {
    struct Case {
        const char* line;
        bool expanded;
    };
    for (Case c : {Case{"Expanded=ON", true},
                   {"Expanded=1", true},
                   {"Expanded=tRuE", true},
                   {"Expanded=FALSE", false}}) {
        SCOPED_TRACE(c.line);
        TopObject top;
        // The flag is set beforehand, so "FALSE" has to clear it, while "ON", "1" and "tRuE" must
        // leave it set.
        top.SetFlags(ObjectFlags::Expanded);
        ASSERT_TRUE(
            LoadText(top, std::string("[CHOR]\r\nName=My  Robot Walk\r\nSelected=true\r\n") +
                              c.line + "\r\nUnknownLabel=3\r\n[ENDCHOR]\r\n"));
        // The value runs to the end of the line with both inner spaces kept. The unknown label
        // further down does not make the load fail.
        EXPECT_STREQ(top.GetName().CStr(), "My  Robot Walk");
        EXPECT_TRUE(top.HasFlags(ObjectFlags::Selected));
        EXPECT_EQ(top.HasFlags(ObjectFlags::Expanded), c.expanded);
        EXPECT_FALSE(top.IsModified());
    }
}

TEST_F(ObjectLoadTest, ChildrenComeFromTheFactoryAndUnknownSectionsAreSkippedWhole) {
    TopObject top;
    // The second group holds an unknown "WAVE" section with a group and a name inside. Neither may
    // reach the second group, and reading must resume at "Expanded=TRUE" after "[ENDWAVE]". The
    // last name follows "[ENDCHOR]", where the load has already ended.
    ASSERT_TRUE(LoadText(top, "[CHOR]\r\n"
                              "[GROUP]\r\n[ENDGROUP]\r\n"
                              "[GROUP]\r\nName=Second\r\n"
                              "[WAVE]\r\n[GROUP]\r\nName=Hidden\r\n[ENDGROUP]\r\nName=Wrong\r\n"
                              "[ENDWAVE]\r\n"
                              "Expanded=TRUE\r\n[ENDGROUP]\r\n"
                              "Name=Top\r\n[ENDCHOR]\r\n"
                              "Name=After the end\r\n"));
    EXPECT_STREQ(top.GetName().CStr(), "Top");
    VeskObject* first = top.GetFirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetName().IsNull());
    // Exactly Embedded, the flag of a new object: linking a child while loading marks neither the
    // child nor, as the last check shows, its parent as modified.
    EXPECT_EQ(first->GetFlags(), ObjectFlags::Embedded);
    VeskObject* second = first->GetNextSibling();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName().CStr(), "Second");
    EXPECT_TRUE(second->HasFlags(ObjectFlags::Expanded));
    EXPECT_EQ(second->GetFirstChild(), nullptr);
    EXPECT_EQ(second->GetNextSibling(), nullptr);
    EXPECT_FALSE(top.IsSubtreeModified());
}

TEST_F(ObjectLoadTest, AnUnknownSectionWithoutItsClosingHeaderIsReadOnFromTheNextLine) {
    TopObject top;
    // No "[ENDWAVE]" exists to skip to. Skipping to the end of the text would lose the name, so
    // only the header line itself is passed over.
    ASSERT_TRUE(LoadText(top, "[CHOR]\r\n[WAVE]\r\nName=Read\r\n[ENDCHOR]\r\n"));
    EXPECT_STREQ(top.GetName().CStr(), "Read");
}

TEST_F(ObjectLoadTest, WrappersLinkTheWrappedObjectAsChildOrSibling) {
    TopObject top;
    // Group A is wrapped as a child of the top object. While A is still being read, its "SIBLING"
    // wrapper links B behind A in the top object's list, and its "CHILD" wrapper links A1 below A.
    // The last "[CHILD]" is followed by a name instead of a header; it makes no object, and the
    // top object goes on reading up to "Name=Top".
    ASSERT_TRUE(LoadText(top, "[CHOR]\r\n"
                              "[CHILD]\r\n[GROUP]\r\nName=A\r\n"
                              "[SIBLING]\r\n[GROUP]\r\nName=B\r\n[ENDGROUP]\r\n[ENDSIBLING]\r\n"
                              "[CHILD]\r\n[GROUP]\r\nName=A1\r\n[ENDGROUP]\r\n[ENDCHILD]\r\n"
                              "[ENDGROUP]\r\n[ENDCHILD]\r\n"
                              "[CHILD]\r\nName=not a header\r\nName=Top\r\n"
                              "[ENDCHOR]\r\n"));
    VeskObject* a = top.GetFirstChild();
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName().CStr(), "A");
    ASSERT_NE(a->GetNextSibling(), nullptr);
    EXPECT_STREQ(a->GetNextSibling()->GetName().CStr(), "B");
    ASSERT_NE(a->GetFirstChild(), nullptr);
    EXPECT_STREQ(a->GetFirstChild()->GetName().CStr(), "A1");
    EXPECT_STREQ(top.GetName().CStr(), "Top");

    // A top object has no parent to take a sibling: the wrapper is skipped.
    TopObject lone;
    ASSERT_TRUE(LoadText(lone, "[CHOR]\r\n[SIBLING]\r\n[GROUP]\r\n[ENDGROUP]\r\n[ENDSIBLING]\r\n"
                               "[ENDCHOR]\r\n"));
    EXPECT_EQ(lone.GetFirstChild(), nullptr);
}

TEST_F(ObjectLoadTest, AnErrorFailsEveryEnclosingLoadAndKeepsWhatWasMade) {
    // The error comes from the middle of the group, after its name has been read. The group's load
    // fails, and the top object's load fails with it.
    groupHook = [](OwnerObject&, VeskStream&, MemoryStream&, std::int32_t id) {
        return id == kLabelEmbedded ? static_cast<int>(kParseError) : -1;
    };
    TopObject top;
    EXPECT_FALSE(LoadText(top,
                          "[CHOR]\r\n[GROUP]\r\nName=Made\r\nEmbedded=TRUE\r\nName=Not read\r\n"
                          "[ENDGROUP]\r\n[ENDCHOR]\r\n"));
    // The half-read group stays linked to the top object, which owns it and deletes it at the end
    // of the test.
    ASSERT_NE(top.GetFirstChild(), nullptr);
    EXPECT_STREQ(top.GetFirstChild()->GetName().CStr(), "Made");
}

TEST_F(ObjectLoadTest, SkipSectionSkipsToTheEndOfTheLastHeaderThisLoadRead) {
    groupHook = [](OwnerObject&, VeskStream&, MemoryStream&, std::int32_t id) {
        return id == kLabelEmbedded ? static_cast<int>(kParseSkipSection) : -1;
    };
    TopObject top;
    // When "Embedded=TRUE" arrives, the last header read is that of G, so the rest of G is
    // skipped, including the inner group, which is therefore never created. The top object then
    // continues with its own name.
    ASSERT_TRUE(LoadText(top, "[CHOR]\r\n[GROUP]\r\nName=G\r\nEmbedded=TRUE\r\nName=Skipped\r\n"
                              "[GROUP]\r\n[ENDGROUP]\r\n[ENDGROUP]\r\nName=Top\r\n[ENDCHOR]\r\n"));
    EXPECT_STREQ(top.GetFirstChild()->GetName().CStr(), "G");
    EXPECT_EQ(top.GetFirstChild()->GetFirstChild(), nullptr);
    EXPECT_STREQ(top.GetName().CStr(), "Top");
}

// A load of another stream in the middle of a section (a referenced file read while its
// reference is parsed) does not move the section that a skip goes to.
TEST_F(ObjectLoadTest, ANestedLoadDoesNotDisturbTheLastHeaderReadOfTheOuterLoad) {
    groupHook = [](OwnerObject&, VeskStream&, MemoryStream&, std::int32_t id) {
        if (id != kLabelEmbedded)
            return -1;
        TopObject other;
        // The inner load reads headers of its own and skips a "WAVE" section. If the last header
        // were state shared by all loads, the outer skip would then look for the end of the wrong
        // section.
        EXPECT_TRUE(LoadText(other, "[CHOR]\r\n[WAVE]\r\n[ENDWAVE]\r\n[ENDCHOR]\r\n"));
        return static_cast<int>(kParseSkipSection);
    };
    TopObject top;
    ASSERT_TRUE(LoadText(top, "[CHOR]\r\n[GROUP]\r\nEmbedded=TRUE\r\nName=Skipped\r\n[ENDGROUP]\r\n"
                              "Name=Top\r\n[ENDCHOR]\r\n"));
    EXPECT_TRUE(top.GetFirstChild()->GetName().IsNull());
    EXPECT_STREQ(top.GetName().CStr(), "Top");
}

TEST_F(ObjectLoadTest, AnObjectThatAsksToBeDroppedIsDeletedByItsReaderNotByItself) {
    int discards = 0;
    groupHook = [&discards](OwnerObject& self, VeskStream&, MemoryStream&, std::int32_t id) {
        if (id != kLabelEmbedded)
            return -1;
        // The group is already linked to its parent when it asks to be dropped, also inside a
        // wrapper. It cannot delete itself here because its own Load is still running, so it only
        // answers kParseDiscard and the load that made it removes it.
        EXPECT_NE(self.GetParent(), nullptr);
        ++discards;
        return static_cast<int>(kParseDiscard);
    };
    int alive = PlainObject::alive;
    {
        TopObject top;
        // Three groups are read at the upper level: "Kept" stays, the second is dropped together
        // with the child it already has, and the third is dropped from inside a "CHILD" wrapper.
        ASSERT_TRUE(LoadText(top,
                             "[CHOR]\r\n[GROUP]\r\nName=Kept\r\n[ENDGROUP]\r\n"
                             "[GROUP]\r\n[GROUP]\r\n[ENDGROUP]\r\nEmbedded=TRUE\r\n"
                             "Name=Skipped\r\n[ENDGROUP]\r\n"
                             "[CHILD]\r\n[GROUP]\r\nEmbedded=TRUE\r\n[ENDGROUP]\r\n[ENDCHILD]\r\n"
                             "Name=Top\r\n[ENDCHOR]\r\n"));
        EXPECT_EQ(discards, 2);
        ASSERT_NE(top.GetFirstChild(), nullptr);
        EXPECT_STREQ(top.GetFirstChild()->GetName().CStr(), "Kept");
        EXPECT_EQ(top.GetFirstChild()->GetNextSibling(), nullptr);
        EXPECT_STREQ(top.GetName().CStr(), "Top");
        // Two objects remain, the top object and "Kept". The dropped groups and the nested child
        // must have been deleted, not merely unlinked.
        EXPECT_EQ(PlainObject::alive, alive + 2);
    }
    EXPECT_EQ(PlainObject::alive, alive);

    // The top object of a stream answers false; its caller deletes it.
    TopObject top;
    top.parseHook = [](OwnerObject&, VeskStream&, MemoryStream&, std::int32_t id) {
        if (id == kChor)
            return static_cast<int>(kParseTaken);
        return id == kLabelEmbedded ? static_cast<int>(kParseDiscard) : -1;
    };
    // This object lives on the stack, so a load that deleted its own top object would be fatal
    // here. The load stops at the discard, and the name after it is not read.
    EXPECT_FALSE(LoadText(top, "[CHOR]\r\nEmbedded=TRUE\r\nName=Skipped\r\n[ENDCHOR]\r\n"));
    EXPECT_TRUE(top.GetName().IsNull());
}

TEST_F(ObjectLoadTest, ABinaryObjectIsRefusedAndItsLoadFails) {
    TopObject top;
    // The flag is enough for the refusal. The text would load normally, but not even the name is
    // taken from it.
    top.SetFlags(ObjectFlags::Binary);
    EXPECT_FALSE(LoadText(top, "[CHOR]\r\nName=Top\r\n[ENDCHOR]\r\n"));
    EXPECT_TRUE(top.GetName().IsNull());
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Can't Read Binary Files At The Moment!");
    EXPECT_EQ(host->Messages()[0].kind, kMessageInformation);
}

TEST_F(ObjectLoadTest, AStreamThatEndsEarlyKeepsWhatWasReadAndTellsTheUserOnce) {
    TopObject top;
    top.SetName("C:\\Work\\Walk.cho");
    // Three sections are still open when the text ends, yet the load succeeds and shows one
    // message, not one for each open section. The message names the object by its title, "Walk",
    // without folder and extension.
    EXPECT_TRUE(LoadText(top, "[CHOR]\r\n[GROUP]\r\nName=G\r\n[GROUP]\r\nName=G1\r\n"));
    ASSERT_NE(top.GetFirstChild(), nullptr);
    EXPECT_STREQ(top.GetFirstChild()->GetName().CStr(), "G");
    ASSERT_NE(top.GetFirstChild()->GetFirstChild(), nullptr);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Walk ends before its last section is complete; what was read has been kept.");

    // The records are emptied so that the last check sees only messages of the complete load.
    host->ClearRecords();
    TopObject complete;
    EXPECT_TRUE(LoadText(complete, "[CHOR]\r\n[ENDCHOR]\r\n"));
    EXPECT_TRUE(host->Messages().empty());
}

TEST_F(ObjectLoadTest, SectionsNestedDeeperThanAnyTreeAreRefusedWithoutRunningOutOfStack) {
    std::string deep = "[CHOR]\r\n";
    for (int level = 0; level < 200; ++level)
        deep += "[GROUP]\r\n";
    for (int level = 0; level < 200; ++level)
        deep += "[ENDGROUP]\r\n";
    TopObject top;
    ASSERT_TRUE(LoadText(top, deep + "[ENDCHOR]\r\n"));
    int depth = 0;
    // Each group is the only child of the one before, so following first children counts the
    // levels.
    for (VeskObject* group = top.GetFirstChild(); group; group = group->GetFirstChild())
        ++depth;
    EXPECT_EQ(depth, 200);
    EXPECT_TRUE(host->Messages().empty());

    // No closing headers are needed here: the load must give up on the way down, long before the
    // text ends. All the enclosing loads fail, but the user is told once.
    std::string hostile = "[CHOR]\r\n";
    for (int level = 0; level < 200000; ++level)
        hostile += "[GROUP]\r\n";
    TopObject refused;
    EXPECT_FALSE(LoadText(refused, hostile));
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "The sections are nested too deeply to be read.");
}
