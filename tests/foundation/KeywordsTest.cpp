// The keyword tables: every entry found by name and by id, the order the search needs, and the
// names of unknown ids.
#include "foundation/Keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the header and label tables as data and through their lookups, from name to id and back.
// The function pointers let one set of checks run over both tables, each with its own pair of
// lookups. Names match in any case, and a name that is not in the table gives -1. Ids are unique
// within one table only: 460 is a label and also a header.
void ExpectSearchableTable(std::span<const KeywordEntry> table, std::int32_t (*idOf)(const String&),
                           void (*nameOf)(std::int32_t, String&)) {
    std::set<std::int32_t> ids;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const KeywordEntry& entry = table[i];
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(ids.insert(entry.id).second) << "id used twice";
        if (i > 0) {
            // Strictly less also rules out two names that differ only in case, which a lookup
            // could not tell apart.
            EXPECT_LT(CompareNoCase(table[i - 1].name, entry.name), 0) << "out of order";
        }
        EXPECT_EQ(idOf(entry.name), entry.id);
        String lower(entry.name);
        for (char* c = lower.Buffer(); *c; ++c)
            *c = static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        EXPECT_EQ(idOf(lower), entry.id);
        String name;
        nameOf(entry.id, name);
        // The name comes back in the table's own spelling, whatever case was used to look it up.
        EXPECT_STREQ(name.Text(), entry.name);
    }
}

TEST(Keywords, TablesHoldEveryKeywordSortedAndSearchable) {
    // The sizes are fixed here, so adding or removing a keyword means changing these numbers too.
    EXPECT_EQ(HeaderTable().size(), 162u);
    EXPECT_EQ(LabelTable().size(), 127u);
    ExpectSearchableTable(HeaderTable(), HeaderId, HeaderName);
    ExpectSearchableTable(LabelTable(), LabelId, LabelName);
    EXPECT_STREQ(HeaderTable().front().name, "ACTION");
    EXPECT_STREQ(HeaderTable().back().name, "WINDOWPLACEMENTS");
    EXPECT_STREQ(LabelTable().front().name, "ActionSequence");
    EXPECT_STREQ(LabelTable().back().name, "Wireframe");
}

TEST(Keywords, EverySectionHasItsClosingHeader) {
    // Sections whose closing header is shared ("ENDWINDOW") or absent.
    const std::set<std::string> unclosed = {"SCHEME",       "SKINNEDCPS",   "CHORWINDOW",
                                            "FIGUREWINDOW", "ACTIONWINDOW", "MATERIALWINDOW",
                                            "POSEWINDOW",   "ENDWINDOW"};
    int closed = 0;
    for (const KeywordEntry& entry : HeaderTable()) {
        std::string name = entry.name;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix END.
        if (unclosed.count(name) || name.rfind("END", 0) == 0)
            continue;
        SCOPED_TRACE(name);
        // The closing id need not be the next one: AIMROLLATCONSTRAINT is 1601 and its end is
        // 1608. A missing closing header gives -1 and fails here as well.
        EXPECT_GT(HeaderId(("END" + name).c_str()), entry.id);
        ++closed;
    }
    // The 77 sections and their 77 closing headers make 154 of the 162 entries, which leaves 8, as
    // many as the set above names.
    EXPECT_EQ(closed, 77);
}

TEST(Keywords, LookupsAsTheFilesUseThem) {
    struct Case {
        const char* name;
        std::int32_t label;
        std::int32_t header;
    } cases[] = {
        {"name", 7, -1},
        {"NAME", 7, -1},
        {"Name", 7, -1},
        {"project", -1, 1350},
        {"ENDPROJECT", -1, 1351},
        {"Version", 1, -1},
        {"Nonsense", -1, -1},
        {"", -1, -1},
        {"ICON", -1, 26},
        {"ENDICON", -1, 27},
        {"DefaultValue", 460, -1},
        {"LIGHTSKELETALCHANNEL", -1, 460},
        {"AIMROLLATCONSTRAINT", -1, 1601},
        {"ENDAIMROLLATCONSTRAINT", -1, 1608},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelId(c.name), c.label);
        EXPECT_EQ(HeaderId(c.name), c.header);
    }
    EXPECT_EQ(LabelId(String()), -1);
    EXPECT_EQ(HeaderId(String()), -1);
}

TEST(Keywords, RecordsCarryTheNamesOfTheirIds) {
    EXPECT_STREQ(Label(460).name.Text(), "DefaultValue");
    EXPECT_STREQ(Header(460).name.Text(), "LIGHTSKELETALCHANNEL");
    EXPECT_STREQ(Label(461).name.Text(), "MinValue");
    EXPECT_STREQ(Header(461).name.Text(), "ENDLIGHTSKELETALCHANNEL");
    // An unknown id still gives a usable record: it keeps the id and carries a name that tells
    // which table was asked.
    EXPECT_STREQ(Header(9999).name.Text(), "HeaderNotFound:9999");
    EXPECT_STREQ(Label(-5).name.Text(), "LabelNotFound:-5");
    EXPECT_EQ(Header(9999).id, 9999);
    EXPECT_EQ(Label(-5).id, -5);
}

} // namespace
