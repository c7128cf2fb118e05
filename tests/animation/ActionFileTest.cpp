// The "ACTION" section and action files: the line order of both forms, stride and scale labels,
// camera and light channels, finding a cache by name, and the files that must be refused.
#include "ActionFileTestSupport.h"

#include "animation/Action.h"
#include "animation/ObjectSkeletalChannels.h"

#include <filesystem>
#include <vector>

namespace {

// Saving also clears the cache's modification marks, so the argument can't be const. The text
// comes back with "\r\n" line ends, which is why callers wrap their expected text in Crlf.
std::string SectionOf(ActionCache& cache) {
    MemoryStream stream;
    EXPECT_TRUE(cache.Save(stream));
    return TextOf(stream);
}

// A cache read from an embedded section; the holder owns it.
ActionCache* ReadEmbedded(SectionHolder& holder, const std::string& body) {
    // The two labels in front of `body` make the section a cache without a file of its own, so a
    // test passes just the lines it is about. The result is null when the holder's first child is
    // no ActionCache; callers assert on it before use. The pointer dies with the holder, so the
    // holder has to be declared in the test itself.
    EXPECT_TRUE(holder.Read("[ACTION]\nName=Action1\nEmbedded=TRUE\n" + body + "[ENDACTION]\n"));
    return dynamic_cast<ActionCache*>(holder.GetFirstChild());
}

void ExpectVector(const Vec3& actual, const Vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

} // namespace

// The whole section is compared as one text, so moving a label fails here even when its value is
// right. Note that the channel writes its directions and StopChain before its Name, while the
// action writes its Name first.
TEST_F(ActionFileTest, AnEmbeddedCacheWritesItsLabelsInOrderThenItsChannels) {
    ActionCache* cache = ActionCache::ActionCacheInParent("Action1", folder_);
    SkeletalChannel* channel = SkeletalChannel::SkeletalChannelForBone(
        "Bone1", cache, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    // One key is set, yet the expected spline has two points: frame 1 with the item's default of
    // 100, then frame 30 with 45. "Frames=30" follows from that last key without a call to
    // UpdateFrameCount here.
    channel->SetItemKey(kItemZOrient, 30, 45);
    EXPECT_EQ(SectionOf(*cache),
              Crlf("[ACTION]\nName=Action1\nEmbedded=TRUE\nFrames=30\nHasStride=FALSE\n"
                   "ScaleAction=FALSE\n[SKELETALCHANNEL]\nBoneDirection=0 0 1\n"
                   "RollDirection=0 1 0\nParentBoneDir=0 0 0\nParentRollDir=0 0 0\n"
                   "StopChain=FALSE\nName=Bone1\n[CHANNELITEM]\nName=Z-Orient\nDefaultValue=100\n"
                   "[SPLINE]\nCPs=2\n1\n1 100\n1\n30 45\n[ENDSPLINE]\n[ENDCHANNELITEM]\n"
                   "[ENDSKELETALCHANNEL]\n[ENDACTION]\n"));
    EXPECT_FALSE(cache->IsSubtreeModified());

    // Read back, the embedded name stays as written: it is no file reference.
    SectionHolder holder;
    // The channel has neither directions nor items in this body; a bare name is enough for it to
    // be made and found.
    ActionCache* read = ReadEmbedded(holder, "Frames=30\n[SKELETALCHANNEL]\nName=Bone1\n"
                                             "[ENDSKELETALCHANNEL]\n");
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->GetName().CStr(), "Action1");
    EXPECT_TRUE(read->IsEmbedded());
    ASSERT_TRUE(read->FindSkeletalChannel("Bone1"));
}

TEST_F(ActionFileTest, StrideAndScaleLabelsFollowTheirSettings) {
    ActionCache* cache = ActionCache::ActionCacheInParent("Action1", folder_);
    // The flag alone writes "HasStride=TRUE" and no stride frames or positions. With the scale bit
    // clear, the basis, bone name and standard are left out too.
    cache->options = kActionCacheHasStride;
    EXPECT_EQ(SectionOf(*cache), Crlf("[ACTION]\nName=Action1\nEmbedded=TRUE\nFrames=0\n"
                                      "HasStride=TRUE\nScaleAction=FALSE\n[ENDACTION]\n"));

    cache->strideStartFrame = 1;
    cache->strideEndFrame = 25;
    cache->strideEndPosition = Vec3(0, 0, 48);
    // The stride fields are set directly, so the values derived from them stay old until this
    // call.
    cache->UpdateStride();
    // Both bits are added with |= so that the stride bit set earlier stays; the basis bit picks
    // the word POSITION.
    cache->options |= kActionCacheScale | kActionCacheScaleByPosition;
    cache->scaleBoneName = "Left Thigh";
    cache->scaleStandard = 12.5f;
    EXPECT_EQ(SectionOf(*cache),
              Crlf("[ACTION]\nName=Action1\nEmbedded=TRUE\nFrames=0\nHasStride=TRUE\n"
                   "StrideStartFrame=1\nStrideEndFrame=25\nStrideStartPosition=0 0 0\n"
                   "StrideEndPosition=0 0 48\nScaleAction=TRUE\nScaleBasis=POSITION\n"
                   "ScaleBoneName=Left Thigh\nScaleStandard=12.5\n[ENDACTION]\n"));

    // Read back, a bone name with blanks survives and the stride is computed again.
    SectionHolder holder;
    // "StrideStartPosition" is left out on purpose and has to count as 0 0 0 for the length below
    // to come out. "DefaultFigure" is a label the saves above don't write; reading must get past
    // it without failing the section.
    ActionCache* read = ReadEmbedded(
        holder, "HasStride=TRUE\nStrideStartFrame=1\nStrideEndFrame=25\n"
                "StrideEndPosition=0 0 48\nScaleAction=TRUE\nScaleBasis=POSITION\n"
                "ScaleBoneName=Left Thigh\nScaleStandard=12.5\nDefaultFigure=Anyone\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->options,
              kActionCacheHasStride | kActionCacheScale | kActionCacheScaleByPosition);
    EXPECT_STREQ(read->scaleBoneName.CStr(), "Left Thigh");
    EXPECT_FLOAT_EQ(read->scaleStandard, 12.5f);
    // None of these three is in the text. The length is the distance from 0 0 0 to 0 0 48, the
    // frames are 25 - 1 = 24, and the last is 24 / 48 = 0.5.
    EXPECT_FLOAT_EQ(read->strideLength, 48);
    EXPECT_FLOAT_EQ(read->strideFrames, 24);
    EXPECT_FLOAT_EQ(read->framesPerUnit, 0.5f);
}

TEST_F(ActionFileTest, ScaleBasisIsLengthOnlyForTheWordLength) {
    // The word is compared without regard to case, and any of the other words tried here selects
    // the position basis, even the shortened "Pos".
    const struct {
        const char* word;
        bool byPosition;
    } cases[] = {{"LENGTH", false}, {"length", false}, {"Pos", true}, {"POSITION", true}};
    for (const auto& each : cases) {
        SectionHolder holder;
        ActionCache* read =
            ReadEmbedded(holder, std::string("ScaleAction=TRUE\nScaleBasis=") + each.word + "\n");
        ASSERT_TRUE(read) << each.word;
        // The comparison with 0 turns the masked bit into a bool; the mask's own value need not
        // equal `true`.
        EXPECT_EQ((read->options & kActionCacheScaleByPosition) != 0, each.byPosition) << each.word;
    }
}

TEST_F(ActionFileTest, CameraAndLightChannelsRoundTripWithTheirVectorsAndChainStop) {
    String path = CopyFixture("animation/Objects.act", "Objects.act");
    // Taken before loading, so the comparison at the end is against the bytes the cache was read
    // from.
    const std::string original = ReadWholeFile(path.CStr());
    ActionCache* cache = Load(path);
    ASSERT_TRUE(cache);
    // Reading a file is no edit: it must neither report anything nor leave a mark that would ask
    // for a save.
    EXPECT_TRUE(host_->Messages().empty());
    EXPECT_FALSE(cache->IsSubtreeModified());
    EXPECT_EQ(cache->frameCount, 20);

    // The cast checks the kind as well as the name: a plain SkeletalChannel found under this name
    // would give null here.
    auto* camera = dynamic_cast<CameraSkeletalChannel*>(cache->FindSkeletalChannel("camera1"));
    ASSERT_TRUE(camera);
    ExpectVector(camera->boneDirection, Vec3(0, 0, -1));
    ExpectVector(camera->parentDirection, Vec3(1, 0, 0));
    ExpectVector(camera->parentRollDirection, Vec3(0, 0, 1));
    // The camera has the chain stop set and the light below has it clear, so a reader that ignored
    // the label would fail on one of them.
    EXPECT_EQ(camera->channelFlags & kChannelStopChain, kChannelStopChain);
    EXPECT_FLOAT_EQ(camera->GetItemValue(kItemFocalLength, 20), 35);
    EXPECT_NE(camera->baseMatrix.row[0].x, 1.0f); // computed from the directions read

    auto* light = dynamic_cast<LightSkeletalChannel*>(cache->FindSkeletalChannel("Light1"));
    ASSERT_TRUE(light);
    ExpectVector(light->boneDirection, Vec3(0, -1, 0));
    EXPECT_EQ(light->channelFlags & kChannelStopChain, 0);
    EXPECT_FLOAT_EQ(light->GetItemValue(kItemIntensity, 5), 100);

    // Byte for byte, which also covers labels and keys that the checks above don't look at.
    EXPECT_EQ(Resave(*cache), original);
}

TEST_F(ActionFileTest, AFileIsFoundByANameInOtherCaseAndAnythingElseIsNoActionFile) {
    String path = CopyFixture("animation/Objects.act", "Objects.act");
    ActionCache* cache = Load(path);
    ASSERT_TRUE(cache);
    // No file is written under this spelling. Load has to recognise the cache already in the
    // folder, hence the same pointer and a count that stays at 1.
    String upper = ScratchPath("OBJECTS.ACT");
    EXPECT_EQ(Load(upper), cache);
    EXPECT_EQ(CacheCount(), 1);

    // The extension fits but the outer section is another one, so the content decides. The count
    // of 1 afterwards shows that the refused file left no cache behind.
    String model = WriteScratch("Model.act", Crlf("[FIGUREFILE]\n[ENDFIGUREFILE]\n"));
    EXPECT_EQ(Load(model), nullptr);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Invalid action file: " + std::string(model.CStr()));
    EXPECT_EQ(CacheCount(), 1);
}

TEST_F(ActionFileTest, AFileCutAtAnyLineIsRefusedAndChangesNothing) {
    const std::string whole = ReadWholeFile(TestDataPath("animation/Objects.act"));
    std::vector<std::size_t> lineEnds;
    // Collects the start of every line but the first. The newline that ends the file stops the
    // loop and isn't collected, so the uncut file is not among the cases, and the fixture has to
    // end in a newline. For "a\r\nb\r\n" the newlines are at 2 and 5; 3 is stored, and 5 + 1 < 6
    // is false.
    for (std::size_t at = whole.find('\n'); at + 1 < whole.size(); at = whole.find('\n', at + 1))
        lineEnds.push_back(at + 1);
    for (std::size_t end : lineEnds) {
        // Without this the messages of earlier cuts would add up and the count of exactly one
        // below would fail from the second cut on.
        host_->ClearRecords();
        // The same name is used for each cut. A cache left over from one round would be found by
        // name in the next, so the count of 0 matters for the rounds that follow too.
        String path = WriteScratch("Cut.act", whole.substr(0, end));
        EXPECT_EQ(Load(path), nullptr) << end;
        EXPECT_EQ(CacheCount(), 0);
        ASSERT_EQ(host_->Messages().size(), 1u) << end;
        EXPECT_EQ(host_->Messages()[0].text, "Invalid action file: " + std::string(path.CStr()));
    }
    // Looked at once after all the cuts: a refused load must not mark the folder either.
    EXPECT_FALSE(folder_->IsModified());
}

TEST_F(ActionFileTest, AlteredFilesAreRefused) {
    const std::string whole = ReadWholeFile(TestDataPath("animation/Objects.act"));
    // Changes the first occurrence in a copy. If the fixture no longer holds `what`, find gives
    // npos and std::string::replace throws, so the test fails instead of loading an unaltered
    // file.
    auto replaced = [&](const std::string& what, const std::string& by) {
        std::string text = whole;
        text.replace(text.find(what), what.size(), by);
        return text;
    };
    // In order: a point count far above the points that follow, an action closed before its own
    // end label, a file section opened inside the action, and a file closed by the wrong end
    // label.
    const std::string cases[] = {
        replaced("CPs=2\r\n16777216", "CPs=99999999\r\n16777216"),
        replaced("[ENDLIGHTSKELETALCHANNEL]\r\n", "[ENDLIGHTSKELETALCHANNEL]\r\n[ENDACTION]\r\n"),
        replaced("Frames=20\r\n", "[ACTIONFILE]\r\n"),
        replaced("[ENDACTIONFILE]\r\n", "[ENDACTION]\r\n"),
    };
    for (const std::string& text : cases) {
        host_->ClearRecords();
        String path = WriteScratch("Altered.act", text);
        EXPECT_EQ(Load(path), nullptr) << text;
        EXPECT_EQ(CacheCount(), 0);
        // Other messages may come first, so only the last one is compared; the cut files above
        // must give exactly one.
        ASSERT_FALSE(host_->Messages().empty());
        EXPECT_EQ(host_->Messages().back().text,
                  "Invalid action file: " + std::string(path.CStr()));
    }
}

TEST_F(ActionFileTest, ANameOrEmbeddedMarkInsideTheFileLeavesTheCacheOnItsFile) {
    std::string text = ReadWholeFile(TestDataPath("animation/Objects.act"));
    // Replacing zero characters inserts the two labels just before the first "Frames" and keeps
    // the rest of the file.
    text.replace(text.find("Frames"), 0, "Name=/tmp/elsewhere.act\r\nEmbedded=TRUE\r\n");
    String path = WriteScratch("Named.act", text);
    ActionCache* cache = Load(path);
    ASSERT_TRUE(cache);
    // The path the file was loaded from wins. Were the inner label taken, the cache would stand
    // for a file it was not read from.
    EXPECT_STREQ(cache->GetName().CStr(), path.CStr());
    EXPECT_FALSE(cache->IsEmbedded());
}

TEST_F(ActionFileTest, AFileThatReferencesItselfIsRefused) {
    // Without "Embedded=TRUE" the name is a reference to another file, which is what makes these
    // sections lead back to a file still being read.
    const std::string self = Crlf("[ACTIONFILE]\n[ACTION]\nName=Self.act\n[ENDACTION]\n"
                                  "[ENDACTIONFILE]\n");
    const std::string first = Crlf("[ACTIONFILE]\n[ACTION]\nName=Second.act\n[ENDACTION]\n"
                                   "[ENDACTIONFILE]\n");
    const std::string second = Crlf("[ACTIONFILE]\n[ACTION]\nName=First.act\n[ENDACTION]\n"
                                    "[ENDACTIONFILE]\n");
    // Has to be on disk before First.act is loaded: the circle runs First, Second, First, while
    // Self.act closes it in one step.
    WriteScratch("Second.act", second);
    for (const char* name : {"Self.act", "First.act"}) {
        String path = WriteScratch(name, std::string(name) == "Self.act" ? self : first);
        // Reading on without the inner reference still refuses the file that named itself.
        host_->ScriptMessageAnswer(kAnswerYes);
        EXPECT_EQ(Load(path), nullptr) << name;
        // Covers the inner caches as well: the one begun for Second.act must not stay when
        // First.act is refused.
        EXPECT_EQ(CacheCount(), 0);
        EXPECT_EQ(host_->Messages().back().text,
                  "Invalid action file: " + std::string(path.CStr()));
    }
}

TEST_F(ActionFileTest, TheBinaryEncodingKeepsLineEndsAfterTheirLabelsOnly) {
    ActionCache* cache = ActionCache::ActionCacheInParent(ScratchPath("Binary.act"), folder_);
    // ActionCacheInParent makes an embedded cache, as the sections above show; this one has to
    // stand for its own file.
    cache->ClearEmbedded();
    cache->SetFlags(ObjectFlags::Binary);
    const std::string bytes = Resave(*cache);
    // Copies the int's four bytes as they lie in memory, so the expected text has the byte order
    // of the machine running the test.
    auto id = [](int value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    // The zero bytes are given with an explicit length because a C string would end at the first
    // one. Line ends follow 250, the two bytes after 260, and 251; the single bytes after 261 and
    // 267 run straight into the next number.
    EXPECT_EQ(bytes, "B" + id(250) + "\r\n" + id(260) + std::string("\0\0", 2) + "\r\n" + id(261) +
                         std::string(1, '\0') + id(267) + std::string(1, '\0') + id(251) + "\r\n");
}
