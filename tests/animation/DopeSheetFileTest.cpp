// Dope-sheet files and sections: a hand-written ".dps" file read and written again, files that
// are not dope sheets or are cut short, and a project holding an embedded and a referenced
// dope sheet; muscle-channel sections inside action files and poses.
#include "ActionFileTestSupport.h"
#include "KeptUnreadMessage.h"

#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "foundation/FileReference.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Loads dope sheets from files of their own and through projects, then compares the objects made,
// the messages shown and the bytes written back. Most tests put a fixture or a piece of text into
// the scratch folder, load it, walk the resulting tree and save again. The host's record of
// messages separates a quiet load from a refused one, and where a load asks a question the answer
// is scripted beforehand. Muscle-channel sections are tested the same way inside an action file
// and a pose.
class DopeSheetFileTest : public ActionFileTest {
protected:
    // The folder is searched before the file is read, so loading the same path twice gives the
    // same cache object.
    DopeSheetCache* LoadSheet(String path) { return FindOrLoadDopeSheetCache(path, folder_); }
};

TEST_F(DopeSheetFileTest, AHandWrittenFileRoundTripsAndChainsItsEntriesInFrameOrder) {
    String path = CopyFixture("animation/Blink.dps", "Blink.dps");
    const std::string original = ReadWholeFile(path.CStr());
    DopeSheetCache* cache = LoadSheet(path);
    ASSERT_TRUE(cache);
    EXPECT_TRUE(host_->Messages().empty());
    EXPECT_FALSE(cache->IsEmbedded());
    EXPECT_TRUE(cache->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(cache->IsSubtreeModified());
    EXPECT_EQ(cache->frameCount, 20);
    // Follows the next links, which run in frame order, and not the sibling links of the tree.
    std::vector<std::pair<std::string, int>> chain;
    for (DopeFrame* entry = cache->FirstEntry(); entry; entry = entry->next)
        chain.emplace_back(entry->GetName().CStr(), entry->frame);
    EXPECT_EQ(chain,
              (std::vector<std::pair<std::string, int>>{{"Open", 1}, {"Shut", 10}, {"Open", 20}}));
    EXPECT_EQ(LoadSheet(path), cache);

    // An unchanged cache leaves its file alone; a written one gives the file's bytes back.
    const auto before = fs::last_write_time(path.CStr());
    // Moved back an hour, so that a rewrite would change the time visibly even where the file
    // system keeps coarse times.
    fs::last_write_time(path.CStr(), before - std::chrono::hours(1));
    MemoryStream parent;
    {
        // As written into a project beside the file.
        ReferenceFolderScope folder(ScratchPath("Project.prj"));
        // Under this scope the name is written relative to the project's folder, as the bare
        // "Blink.dps", and the parent receives a reference without the entries.
        EXPECT_TRUE(cache->Save(parent));
    }
    EXPECT_EQ(TextOf(parent), Crlf("[DOPESHEET]\nName=Blink.dps\n[ENDDOPESHEET]\n"));
    EXPECT_EQ(fs::last_write_time(path.CStr()), before - std::chrono::hours(1));
    EXPECT_EQ(Resave(*cache), original);
}

TEST_F(DopeSheetFileTest, OtherFilesAndCutFilesAreRefusedAndChangeNothing) {
    // The extension fits but the first section is that of an action file, so the refusal rests on
    // the content.
    String model = WriteScratch("Model.dps", Crlf("[ACTIONFILE]\n[ENDACTIONFILE]\n"));
    EXPECT_EQ(LoadSheet(model), nullptr);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Invalid dope sheet file: " + std::string(model.CStr()));

    const std::string whole = ReadWholeFile(TestDataPath("animation/Blink.dps"));
    // Cuts the text after each line except the last. In "a\r\nb\r\n" the line feeds are at 2 and
    // 5: the first gives the piece "a\r\n", and at 5 the loop stops because 5 + 1 is the full
    // size. The fixture must end in a line feed: without one, find returns npos, and npos + 1
    // wraps to 0, starting over.
    for (std::size_t at = whole.find('\n'); at + 1 < whole.size(); at = whole.find('\n', at + 1)) {
        host_->ClearRecords();
        String path = WriteScratch("Cut.dps", whole.substr(0, at + 1));
        EXPECT_EQ(LoadSheet(path), nullptr) << at;
        // A refused sheet must not stay behind in the folder, nor mark it as modified.
        EXPECT_EQ(CacheCount(), 0);
        ASSERT_EQ(host_->Messages().size(), 1u) << at;
        EXPECT_EQ(host_->Messages()[0].text,
                  "Invalid dope sheet file: " + std::string(path.CStr()));
    }
    EXPECT_FALSE(folder_->IsModified());
}

TEST_F(DopeSheetFileTest, AFileThatCannotBeWrittenKeepsItsMarksAndTheOldFile) {
    String path = CopyFixture("animation/Blink.dps", "Blink.dps");
    DopeSheetCache* cache = LoadSheet(path);
    ASSERT_TRUE(cache);
    static_cast<DopeFrame*>(cache->GetFirstChild())->frame = 11;
    // The frame was written straight into the field, so the change has to be marked by hand for
    // the save to see it.
    cache->GetFirstChild()->SetModified();
    // A directory under the target name makes writing the file fail.
    fs::create_directory(scratch_ / "Taken.dps");
    cache->SetName(ScratchPath("Taken.dps"));
    host_->ClearRecords();
    MemoryStream parent;
    EXPECT_FALSE(cache->Save(parent));
    ASSERT_EQ(host_->Messages().size(), 1u);
    // The marks outlive the failed save, so the cache still counts as changed.
    EXPECT_TRUE(cache->IsSubtreeModified());
    EXPECT_TRUE(fs::is_directory(scratch_ / "Taken.dps"));
}

TEST_F(DopeSheetFileTest, AProjectWithAnEmbeddedAndAReferencedSheetRoundTrips) {
    // The project refers to this file, so it has to be in place before the project is opened.
    CopyFixture("animation/Blink.dps", "Blink.dps");
    String projectPath = CopyFixture("app/DopeSheets.prj", "DopeSheets.prj");
    const std::string original = ReadWholeFile(projectPath.CStr());
    ASSERT_TRUE(OpenProjectFile(projectPath.CStr()));
    EXPECT_TRUE(host_->Messages().empty());
    Project* project = GetCurrentProject();
    auto* wink = static_cast<DopeSheetCache*>(
        project->GetActionsFolder()->FindChildByTitle("Wink", DopeSheetCache::kTypeId));
    auto* blink = static_cast<DopeSheetCache*>(
        project->GetActionsFolder()->FindChildByTitle("Blink", DopeSheetCache::kTypeId));
    ASSERT_TRUE(wink && blink);
    EXPECT_TRUE(wink->IsEmbedded());
    EXPECT_STREQ(wink->GetName().CStr(), "Wink");
    EXPECT_EQ(wink->frameCount, 4);
    // The title "Blink" finds it although its name is the full path; the embedded sheet has a
    // plain name and no file.
    EXPECT_STREQ(blink->GetName().CStr(), ScratchPath("Blink.dps").CStr());
    ASSERT_TRUE(project->SaveFile());
    EXPECT_EQ(ReadWholeFile(projectPath.CStr()), original);
}

TEST_F(DopeSheetFileTest, AMissingReferencedSheetIsDroppedOrStopsTheLoad) {
    String projectPath = CopyFixture("app/DopeSheets.prj", "DopeSheets.prj");
    // Blink.dps is left out of the scratch folder on purpose, so the load stops to ask. Yes goes
    // on without the sheet and adds a second message; No makes opening fail.
    host_->ScriptMessageAnswer(kAnswerYes);
    ASSERT_TRUE(OpenProjectFile(projectPath.CStr()));
    EXPECT_EQ(GetCurrentProject()->GetActionsFolder()->FindChildByTitle("Blink", 0), nullptr);
    ASSERT_EQ(host_->Messages().size(), 2u);
    EXPECT_EQ(host_->Messages()[0].text, "Continue loading project?");
    EXPECT_EQ(host_->Messages()[1].text, kKeptUnread);
    host_->ClearRecords();
    host_->ScriptMessageAnswer(kAnswerNo);
    EXPECT_FALSE(OpenProjectFile(projectPath.CStr()));
}

// A placed model carrying a dope sheet of the Actions folder.
TEST_F(DopeSheetFileTest, APlacedModelCarryingADopeSheetRoundTrips) {
    String projectPath = CopyFixture("app/PlacedDopeSheet.prj", "PlacedDopeSheet.prj");
    const std::string original = ReadWholeFile(projectPath.CStr());
    ASSERT_TRUE(OpenProjectFile(projectPath.CStr()));
    EXPECT_TRUE(host_->Messages().empty());
    Project* project = GetCurrentProject();
    auto* wink = static_cast<DopeSheetCache*>(
        project->GetActionsFolder()->FindChildByTitle("Wink", DopeSheetCache::kTypeId));
    VeskObject* stage = project->FindChild("Stage", 0);
    ASSERT_TRUE(wink && stage);
    VeskObject* figure = stage->FindChild("Shortcut to Triangle", 0);
    ASSERT_TRUE(figure);
    auto* sheet =
        static_cast<DopeSheet*>(figure->FindChild("Shortcut to Wink", DopeSheet::kTypeId));
    ASSERT_TRUE(sheet);
    // The sheet must point to the very cache in the Actions folder, not to a second one of the
    // same name.
    EXPECT_EQ(sheet->dopeCache, wink);
    EXPECT_EQ(sheet->type, 2);
    project->SetModified();
    ASSERT_TRUE(project->SaveFile());
    EXPECT_EQ(ReadWholeFile(projectPath.CStr()), original);
}

// A sheet section anywhere but on a placed object makes nothing: a cache deletes the sheets that
// use it, and one standing among the cache's own siblings was deleted twice with the folder.
TEST_F(DopeSheetFileTest, DopeSheetSectionsOutsidePlacedObjectsAreSkipped) {
    std::string text = ReadWholeFile(TestDataPath("app/PlacedDopeSheet.prj"));
    const std::size_t begin = text.find("[DOPESHEETSHORTCUT]");
    const std::string end = "[ENDDOPESHEETSHORTCUT]\r\n";
    // Cut from the opening label through the closing label and its line end, so the length is the
    // end's position plus its size minus the start.
    const std::string section = text.substr(begin, text.find(end) + end.size() - begin);
    // The section also stays where it was, on the placed model, so the project now holds it in a
    // permitted and in a refused place.
    text.insert(text.find("[ENDACTIONS]"), section);
    WriteWholeFile(scratch_ / "Folder.prj", text);
    ASSERT_TRUE(OpenProjectFile((scratch_ / "Folder.prj").c_str()));
    Project* project = GetCurrentProject();
    // Deleting the project (TearDown) deletes each object once.
    EXPECT_EQ(project->GetActionsFolder()->FindChildByTitle("Shortcut to Wink", 0), nullptr);
}

// A file that ends inside a sheet's section: the section closes as its end would have closed
// it, so the sheet that named its cache is one of its users, and lets go of it when the project
// goes (the cache goes first).
TEST_F(DopeSheetFileTest, ASheetSectionCutShortMakesTheSheetAUserOfItsCache) {
    std::string text = ReadWholeFile(TestDataPath("app/PlacedDopeSheet.prj"));
    // With one argument erase drops everything from that position on, so the sections enclosing
    // the sheet lose their ends too.
    text.erase(text.find("[ENDDOPESHEETSHORTCUT]"));
    WriteWholeFile(scratch_ / "Cut.prj", text);
    host_->ScriptMessageAnswer(kAnswerYes);
    ASSERT_TRUE(OpenProjectFile((scratch_ / "Cut.prj").c_str()));
    VeskObject* stage = GetCurrentProject()->FindChild("Stage", 0);
    ASSERT_NE(stage, nullptr);
    VeskObject* figure = stage->FindChild("Shortcut to Triangle", 0);
    ASSERT_NE(figure, nullptr);
    auto* sheet =
        static_cast<DopeSheet*>(figure->FindChild("Shortcut to Wink", DopeSheet::kTypeId));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->dopeCache, nullptr);
    // Pointing to the cache is not enough: the sheet must also be entered in the cache's list of
    // users.
    EXPECT_EQ(sheet->dopeCache->users->action, sheet);
}

// A muscle-channel folder inside an action file and inside a pose.
TEST_F(DopeSheetFileTest, AnEntryNestedInAnEntryIsDeletedWithItOrHandedUpInItsPlace) {
    // Writes an entry at frame 1 that contains another at frame 5, followed by a separate entry at
    // frame 9.
    auto load = [this](const std::string& name) {
        return LoadSheet(WriteScratch(
            name, Crlf("[DOPESHEETFILE]\nName=" + name +
                       "\n[DOPEFRAME]\nName=Open\nFrame=1\n[DOPEFRAME]\nName=Shut\nFrame=5\n"
                       "[ENDDOPEFRAME]\n[ENDDOPEFRAME]\n[DOPEFRAME]\nName=Open\nFrame=9\n"
                       "[ENDDOPEFRAME]\n[ENDDOPESHEETFILE]\n")));
    };
    DopeSheetCache* sheet = load("Entry.dps");
    ASSERT_TRUE(sheet);
    // The outer entry deleted alone: its entry takes its place.
    delete sheet->GetFirstChild();
    std::vector<std::pair<std::string, int>> entries;
    for (VeskObject* child = sheet->GetFirstChild(); child; child = child->GetNextSibling())
        entries.emplace_back(child->GetName().CStr(), static_cast<DopeFrame*>(child)->frame);
    // "Shut" now stands first among the sheet's children, where its deleted parent stood, ahead of
    // the entry at 9.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"Shut", 5}, {"Open", 9}}));
    delete sheet;

    // The whole sheet deleted: nothing of it is left in the folder.
    sheet = load("Whole.dps");
    ASSERT_TRUE(sheet);
    delete sheet;
    EXPECT_EQ(folder_->GetFirstChild(), nullptr);
}

// Used inside both the action file and the pose. Its two keys are value 0 at frame 1 and -4.5 at
// frame 8.
const char* const kMuscles = "[MUSCLECHANNELCONTAINER]\n"
                             "Expanded=TRUE\n"
                             "[MUSCLECHANNEL]\n"
                             "CPID=12\n"
                             "Name=CP #12\n"
                             "[CHANNELITEM]\n"
                             "Name=OutGamma\n"
                             "[SPLINE]\n"
                             "CPs=2\n"
                             "16777216\n"
                             "1 0\n"
                             "16777216\n"
                             "8 -4.5\n"
                             "[ENDSPLINE]\n"
                             "[ENDCHANNELITEM]\n"
                             "[ENDMUSCLECHANNEL]\n"
                             "[ENDMUSCLECHANNELCONTAINER]\n";

TEST_F(DopeSheetFileTest, MuscleChannelsRoundTripInActionFilesAndPoses) {
    const std::string file = Crlf(std::string("[ACTIONFILE]\nFrames=8\nHasStride=FALSE\n"
                                              "ScaleAction=FALSE\n") +
                                  kMuscles + "[ENDACTIONFILE]\n");
    String path = WriteScratch("Muscles.act", file);
    ActionCache* cache = Load(path);
    ASSERT_TRUE(cache);
    // The cache's first child is the container and the channel stands inside it. The cast is
    // unchecked, so the type is asserted before the channel is used.
    auto* channel = static_cast<MuscleChannel*>(cache->GetFirstChild()->GetFirstChild());
    ASSERT_EQ(channel->GetTypeId(), MuscleChannel::kTypeId);
    EXPECT_EQ(channel->GetCpid(), 12);
    // The item "OutGamma" is read through slot 7, at the frame of its second key.
    EXPECT_FLOAT_EQ(channel->GetItemValue(7, 8), -4.5f);
    EXPECT_EQ(Resave(*cache), file);

    SectionHolder holder;
    const std::string pose = std::string("[POSE]\nName=Smile\n") + kMuscles + "[ENDPOSE]\n";
    ASSERT_TRUE(holder.Read(pose));
    MemoryStream written;
    holder.GetFirstChild()->Save(written);
    // The holder's first child is the pose itself, so saving it must give back the whole section
    // with its muscle channels.
    EXPECT_EQ(TextOf(written), Crlf(pose));

    // An unknown label inside a muscle channel is not the channel's.
    MuscleChannel loose;
    MemoryStream line;
    // The label is reported as not taken, which leaves the caller free to handle it.
    EXPECT_EQ(loose.ParseArg(line, line, 9999), kParseNotTaken);
}

} // namespace
