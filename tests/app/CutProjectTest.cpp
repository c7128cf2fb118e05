// A project file cut short: what its open shows as kept, a save keeps, and the next open shows
// again.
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

// Where the first line that is `line` begins in `text`.
std::size_t FindLine(const std::string& text, const std::string& line) {
    const std::size_t at = text.find("\r\n" + line + "\r\n");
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
};

std::string CutText(const std::string& whole, const CutCase& cut) {
    std::string text = whole;
    if (cut.lostLine)
        text.erase(FindLine(text, cut.lostLine), std::string(cut.lostLine).size() + 2);
    return text.substr(0, FindLine(text, cut.lastLine) + std::string(cut.lastLine).size() + 2);
}

} // namespace

TEST(CutProjectTest, WhatTheOpenOfACutProjectShowsIsSavedAndShownAgain) {
    const std::string whole = ReadWholeFile(TestDataPath("app/EveryKindEmbedded.prj"));
    for (const CutCase& cut : kCuts) {
        SCOPED_TRACE(cut.inside);
        HeadlessHost& host = FreshHost();
        ScratchFolder scratch;
        std::filesystem::copy_file(TestDataPath("model/Rig.mdl"), scratch / "Rig.mdl");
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
