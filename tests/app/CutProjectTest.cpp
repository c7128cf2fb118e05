// A project file cut short: what its open shows as kept, a save keeps, and the next open shows
// again. Keys damaged in a project or an action file: a cut keeps the whole ones, a count that
// is not the keys' refuses its file and leaves it as it was.
#include "KeptUnreadMessage.h"
#include "TestSupport.h"

#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The tree as the project bar shows it, with what each object holds that a save must keep: the
// keys of every channel item (material attributes and actions alike), every control point of a
// model with the bone that moves it, every bone's pivot and end. Points are listed by CPID,
// since a save may write the splines in another order.
void Describe(VeskObject& object, int depth, std::ostringstream& out) {
    out << std::string(depth * 2, ' ') << object.GetTypeId() << ' '
        << object.GetName().GetFileName().CStr();
    if (auto* item = dynamic_cast<ChannelItem*>(&object))
        for (ChannelKey* key = item->firstKey; key; key = key->next)
            out << " key " << key->Frame() << ' ' << key->value;
    if (auto* bone = dynamic_cast<SegmentCache*>(&object))
        out << " pivot " << bone->pivot.x << ' ' << bone->pivot.y << ' ' << bone->pivot.z << " end "
            << bone->end.x << ' ' << bone->end.y << ' ' << bone->end.z;
    if (auto* model = dynamic_cast<FigureCache*>(&object)) {
        std::set<std::string> points;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            std::ostringstream text;
            text << " point " << point->cpid << ' ' << point->position.x << ' ' << point->position.y
                 << ' ' << point->position.z << " on "
                 << (point->segment ? point->segment->GetName().CStr() : "no bone");
            points.insert(text.str());
        });
        for (const std::string& point : points)
            out << point;
    }
    out << '\n';
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        Describe(*child, depth + 1, out);
}

std::string DescribeCurrentProject() {
    std::ostringstream out;
    Describe(*GetCurrentProject(), 0, out);
    return out.str();
}

// Where the first line that is `line` begins in `text`, from `from` on.
std::size_t FindLine(const std::string& text, const std::string& line, std::size_t from = 0) {
    const std::size_t at = text.find("\r\n" + line + "\r\n", from);
    EXPECT_NE(at, std::string::npos) << line;
    return at + 2;
}

struct CutCase {
    const char* inside;
    // A line taken out before the cut, or none.
    const char* lostLine;
    // The last line the file keeps.
    const char* lastLine;
    // What the first open must show of the object the file ends in.
    const char* shown;
};

const CutCase kCuts[] = {
    {"a material", nullptr, "[ENDCHANNELITEM]", "Diffuse Red key 1 128"},
    // Without its Embedded line the section refers to a file "Plain", which is not there.
    {"a material that lost its Embedded line", "Embedded=TRUE", "[ENDCHANNELITEM]",
     "Materials\n  36 Objects"},
    {"a referring model", nullptr, "Name=Rig.mdl", "point 14 0 -10 0 on Body"},
    {"an embedded model, before its bones", nullptr, "[ENDPATCHES]", "point 16 0 0 10 on "},
    {"an action", nullptr, "[ENDSKELETALCHANNEL]", "Y-Translate key 1 0 key 30 29"},
    // Each key count below is more than the data left can hold: the end cut the keys short.
    {"a material's keys", nullptr, "1 30", "Specular Size key 1 30\n"},
    {"an action's first key", nullptr, "16777216", "Y-Translate\n"},
};

std::string CutText(const std::string& whole, const CutCase& cut) {
    std::string text = whole;
    if (cut.lostLine)
        text.erase(FindLine(text, cut.lostLine), std::string(cut.lostLine).size() + 2);
    return text.substr(0, FindLine(text, cut.lastLine) + std::string(cut.lastLine).size() + 2);
}

// A scratch folder holding the model that the project refers to.
class ProjectScratch : public ScratchFolder {
public:
    ProjectScratch() {
        std::filesystem::copy_file(TestDataPath("model/Rig.mdl"), *this / "Rig.mdl");
    }
};

// The texts of the messages shown since the first `skipped`.
std::vector<std::string> MessageTexts(const HeadlessHost& host, std::size_t skipped = 0) {
    std::vector<std::string> texts;
    for (const auto& message : host.Messages())
        texts.push_back(message.text);
    texts.erase(texts.begin(), texts.begin() + std::min(skipped, texts.size()));
    return texts;
}

constexpr const char* kCutKept =
    "Cut ends before its last section is complete; what was read has been kept.";

// The keys of the action Lift that each case damages: two keys, the first "1 0".
constexpr std::string_view kLiftKeys = "Name=Y-Translate\r\n[SPLINE]\r\nCPs=2\r\n";
constexpr std::string_view kLiftFirstKey = "16777216\r\n1 0\r\n";

struct KeyDamage {
    const char* what;
    const char* count;
    // The file ends after the first key.
    bool cut;
    // The channel of the keys stands in an old wrapper, whose reader goes on past a failure.
    bool wrapped;
};

const KeyDamage kKeyDamages[] = {
    {"a cut inside the keys", "CPs=2", true, false},
    {"a count beyond the data at its end", "CPs=100000000", true, false},
    {"a count beyond the data in its middle", "CPs=100000000", false, false},
    {"a count beyond the data in an old wrapper", "CPs=100000000", false, true},
};

std::string DamageLiftKeys(std::string text, const KeyDamage& damage) {
    const std::size_t keys = text.find(kLiftKeys);
    EXPECT_NE(keys, std::string::npos);
    const std::string counted =
        std::string(kLiftKeys.substr(0, kLiftKeys.find("CPs="))) + damage.count + "\r\n";
    text.replace(keys, kLiftKeys.size(), counted);
    if (damage.cut)
        return text.substr(0, keys + counted.size() + kLiftFirstKey.size());
    if (damage.wrapped) {
        const std::string end = "[ENDSKELETALCHANNEL]\r\n";
        text.insert(text.find(end, keys) + end.size(), "[ENDCHILD]\r\n");
        text.insert(text.rfind("[SKELETALCHANNEL]\r\n", keys), "[CHILD]\r\n");
    }
    return text;
}

// The project with its embedded action Lift moved into an action file of its own, without its
// scene, whose placed action would look for a refused Lift again.
struct ReferredLift {
    std::string project, actionFile;
};

ReferredLift MoveLiftToItsFile(std::string project) {
    const std::string opening = "[ACTION]\r\nName=Lift\r\nEmbedded=TRUE\r\n";
    const std::size_t start = project.find(opening);
    const std::size_t end = project.find("[ENDACTION]\r\n", start);
    const std::string body = project.substr(start + opening.size(), end - start - opening.size());
    project.replace(start, end - start, "[ACTION]\r\nName=Lift.act\r\n");
    const std::size_t scene = project.find("[CHOR]\r\n");
    const std::string sceneEnd = "[ENDCHOR]\r\n";
    project.erase(scene, project.find(sceneEnd, scene) + sceneEnd.size() - scene);
    return {project, "[ACTIONFILE]\r\n" + body + "[ENDACTIONFILE]\r\n"};
}

// The lines of `text` in sorted order. A save writes a model's splines in the reverse of the
// order it read them in, so two saves in a row hold the same lines, not in the same order.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every "CPs=" count of a key block in `text`, as the offset of its number.
std::vector<std::size_t> KeyCounts(const std::string& text) {
    const std::string opening = "[SPLINE]\r\nCPs=";
    std::vector<std::size_t> counts;
    for (std::size_t at = text.find(opening); at != std::string::npos;
         at = text.find(opening, at + 1))
        counts.push_back(at + opening.size());
    return counts;
}

// `text` with the key count at `at` changed by `change`.
std::string ChangeKeyCount(std::string text, std::size_t at, int change) {
    const std::size_t end = text.find("\r\n", at);
    const int count = std::stoi(text.substr(at, end - at));
    return text.replace(at, end - at, std::to_string(count + change));
}

} // namespace

TEST(CutProjectTest, WhatTheOpenOfACutProjectShowsIsSavedAndShownAgain) {
    const std::string whole = ReadWholeFile(TestDataPath("app/EveryKindEmbedded.prj"));
    for (const CutCase& cut : kCuts) {
        SCOPED_TRACE(cut.inside);
        HeadlessHost& host = FreshHost();
        ProjectScratch scratch;
        const std::filesystem::path path = scratch / "Cut.prj";
        WriteWholeFile(path, CutText(whole, cut));

        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        const std::string shown = DescribeCurrentProject();
        EXPECT_NE(shown.find(cut.shown), std::string::npos) << shown;
        EXPECT_EQ(host.Messages().back().text,
                  "Cut ends before its last section is complete; what was read has been kept.");
        // An object not kept is one the user agreed to go on without.
        const auto messages = host.Messages();
        const bool asked = std::any_of(messages.begin(), messages.end(), [](const auto& message) {
            return message.text == "Continue loading project?";
        });
        EXPECT_EQ(asked, cut.lostLine != nullptr);
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        delete GetCurrentProject();

        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        EXPECT_EQ(DescribeCurrentProject(), shown);
        delete GetCurrentProject();
        // Nothing was written beside the project but the project itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 2);
    }
}

TEST(CutProjectTest, KeysCutShortAreKeptAndADamagedCountRefusesTheProject) {
    const std::string whole = ReadWholeFile(TestDataPath("app/EveryKindEmbedded.prj"));
    for (const KeyDamage& damage : kKeyDamages) {
        SCOPED_TRACE(damage.what);
        HeadlessHost& host = FreshHost();
        ProjectScratch scratch;
        const std::filesystem::path path = scratch / "Cut.prj";
        const std::string damaged = DamageLiftKeys(whole, damage);
        WriteWholeFile(path, damaged);

        if (!damage.cut) {
            EXPECT_FALSE(OpenProjectFile(path.c_str()));
            EXPECT_EQ(GetCurrentProject(), nullptr);
            EXPECT_EQ(MessageTexts(host),
                      std::vector<std::string>{"Invalid project file: " + path.string()});
            EXPECT_EQ(ReadWholeFile(path), damaged);
            continue;
        }
        if (!OpenProjectFile(path.c_str())) {
            ADD_FAILURE() << "not opened";
            continue;
        }
        const std::string shown = DescribeCurrentProject();
        EXPECT_NE(shown.find("Y-Translate key 1 0\n"), std::string::npos) << shown;
        EXPECT_EQ(
            MessageTexts(host),
            std::vector<std::string>{
                "Cut ends before its last section is complete; what was read has been kept."});
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        delete GetCurrentProject();
        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        EXPECT_EQ(DescribeCurrentProject(), shown);
        delete GetCurrentProject();
    }
}

// An action file is whole or not read: the project goes on without it, and its save leaves the
// file as it was.
TEST(CutProjectTest, AnActionFileDamagedAmongItsKeysIsRefusedAndKeptAsItWas) {
    const ReferredLift lift =
        MoveLiftToItsFile(ReadWholeFile(TestDataPath("app/EveryKindEmbedded.prj")));
    for (const KeyDamage& damage : kKeyDamages) {
        SCOPED_TRACE(damage.what);
        HeadlessHost& host = FreshHost();
        ProjectScratch scratch;
        const std::filesystem::path path = scratch / "Referring.prj";
        WriteWholeFile(path, lift.project);
        const std::string damaged = DamageLiftKeys(lift.actionFile, damage);
        WriteWholeFile(scratch / "Lift.act", damaged);

        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        EXPECT_EQ(MessageTexts(host), (std::vector<std::string>{
                                          "Invalid action file: " + (scratch / "Lift.act").string(),
                                          "Continue loading project?", kKeptUnread}));
        const std::string shown = DescribeCurrentProject();
        EXPECT_EQ(shown.find("Lift"), std::string::npos) << shown;
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        delete GetCurrentProject();
        EXPECT_EQ(ReadWholeFile(scratch / "Lift.act"), damaged);
    }
}

// Cut after each of its lines, the project opens with what was read, says only that the file
// ended (and asks whether to go on without an object whose section was cut before it said that
// it is embedded), saves what it showed, and opens again from the save whole, showing the same:
// two saves in a row write the same lines.
TEST(CutProjectTest, AProjectCutAfterAnyLineShowsTheSameAfterASaveAndSavesTheSameAgain) {
    const std::string whole = ReadWholeFile(TestDataPath("app/EveryKindEmbedded.prj"));
    // From this line on, the embedded model Box is kept, as far as it was read.
    const std::size_t boxEmbedded = FindLine(whole, "Embedded=TRUE", FindLine(whole, "Name=Box"));
    int lineNumber = 0;
    for (std::size_t end = whole.find("\r\n"); end != std::string::npos;
         end = whole.find("\r\n", end + 2)) {
        ++lineNumber;
        const std::string text = whole.substr(0, end + 2);
        SCOPED_TRACE(
            "cut after line " + std::to_string(lineNumber) + " " +
            whole.substr(whole.rfind("\r\n", end - 1) + 2, end - whole.rfind("\r\n", end - 1) - 2));
        HeadlessHost& host = FreshHost();
        ProjectScratch scratch;
        const std::filesystem::path path = scratch / "Cut.prj";
        WriteWholeFile(path, text);

        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        const std::string shown = DescribeCurrentProject();
        const std::vector<std::string> told = MessageTexts(host);
        if (text.size() == whole.size()) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.back(), kCutKept);
            for (std::size_t i = 0; i + 1 < told.size(); ++i)
                EXPECT_EQ(told[i], "Continue loading project?");
        }
        if (end > boxEmbedded) {
            EXPECT_NE(shown.find(" Box"), std::string::npos) << shown;
        }
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        delete GetCurrentProject();
        const std::string saved = ReadWholeFile(path);

        const std::size_t toldBefore = host.Messages().size();
        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        EXPECT_EQ(DescribeCurrentProject(), shown);
        EXPECT_EQ(MessageTexts(host, toldBefore), std::vector<std::string>{});
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        delete GetCurrentProject();
        EXPECT_EQ(SortedLines(ReadWholeFile(path)), SortedLines(saved));
    }
}

// Each key count of the project and of an action file, one fewer or one or two more than the
// keys that follow it, refuses its file with its message: a key is never read from another
// item's lines, nor one left out.
TEST(CutProjectTest, AKeyCountThatIsNotTheKeysRefusesItsFile) {
    const std::string whole = ReadWholeFile(TestDataPath("app/EveryKindEmbedded.prj"));
    const ReferredLift lift = MoveLiftToItsFile(whole);
    for (const int change : {-1, 1, 2}) {
        for (const std::size_t at : KeyCounts(whole)) {
            SCOPED_TRACE("project count at " + std::to_string(at) + " changed by " +
                         std::to_string(change));
            HeadlessHost& host = FreshHost();
            ProjectScratch scratch;
            const std::filesystem::path path = scratch / "Counted.prj";
            const std::string damaged = ChangeKeyCount(whole, at, change);
            WriteWholeFile(path, damaged);
            EXPECT_FALSE(OpenProjectFile(path.c_str()));
            EXPECT_EQ(GetCurrentProject(), nullptr);
            EXPECT_EQ(MessageTexts(host),
                      std::vector<std::string>{"Invalid project file: " + path.string()});
            EXPECT_EQ(ReadWholeFile(path), damaged);
        }
        for (const std::size_t at : KeyCounts(lift.actionFile)) {
            SCOPED_TRACE("action file count at " + std::to_string(at) + " changed by " +
                         std::to_string(change));
            HeadlessHost& host = FreshHost();
            ProjectScratch scratch;
            const std::filesystem::path path = scratch / "Referring.prj";
            WriteWholeFile(path, lift.project);
            const std::string damaged = ChangeKeyCount(lift.actionFile, at, change);
            WriteWholeFile(scratch / "Lift.act", damaged);
            ASSERT_TRUE(OpenProjectFile(path.c_str()));
            EXPECT_EQ(
                MessageTexts(host),
                (std::vector<std::string>{"Invalid action file: " + (scratch / "Lift.act").string(),
                                          "Continue loading project?"}));
            EXPECT_EQ(DescribeCurrentProject().find("Lift"), std::string::npos);
            delete GetCurrentProject();
            EXPECT_EQ(ReadWholeFile(scratch / "Lift.act"), damaged);
        }
    }
}
