// Every string id the program asks for is in its string table: the ids named in the sources
// (string, prompt, caption and message constants, literal ids handed to the string loader and the
// message boxes, the tab titles of property pages). A missing one shows as "Error Loading
// String: N" where the user reads it.
#include "TestSupport.h"

#include "platform/StringTable.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Named ids that are no string of their own: the base to which a mode is added (the modes' own
// texts and the prompts of those without one are asked for by the mode tests) and a control id.
const std::set<int> kNotStringIds = {34000, 1026};

// The uses of each id found in the sources: "file: what".
std::map<int, std::vector<std::string>> StringIdsNamedInSources() {
    static const QRegularExpression constant(
        R"(constexpr\s+(?:std::)?u?int\w*\s+(k(?:String|Prompt|Caption|Message|Title)\w*)\s*=\s*(\d+)\s*;)");
    static const QRegularExpression literalCall(
        R"(\b(LoadStringText|LoadStringCopy|ShowMessageById|StatusMessage|ShowPromptStatusText)\s*\(\s*(\d+)\s*[,)])");
    static const QRegularExpression pageTable(R"(PropertyPageEntry\s+\w+\[\]\s*=\s*\{([^;]*)\};)");
    static const QRegularExpression pageTitle(R"(\{\s*(\d+)\s*,)");
    std::map<int, std::vector<std::string>> uses;
    const fs::path sources = TestDataPath("../../src").lexically_normal();
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        const QString text = QString::fromStdString(ReadWholeFile(entry.path()));
        const std::string file = fs::relative(entry.path(), sources).string();
        const auto note = [&](const QString& number, const QString& what) {
            uses[number.toInt()].push_back(file + ": " + what.toStdString());
        };
        for (const QRegularExpressionMatch& m : constant.globalMatch(text))
            note(m.captured(2), m.captured(1));
        for (const QRegularExpressionMatch& m : literalCall.globalMatch(text))
            note(m.captured(2), m.captured(1));
        for (const QRegularExpressionMatch& m : pageTable.globalMatch(text))
            for (const QRegularExpressionMatch& t : pageTitle.globalMatch(m.captured(1)))
                note(t.captured(1), QStringLiteral("page title"));
    }
    return uses;
}

TEST(StringTableUseTest, EveryStringIdNamedInTheSourcesIsInTheTable) {
    const auto uses = StringIdsNamedInSources();
    // The scan finds the program's strings at all: a few hundred ids.
    EXPECT_GT(uses.size(), 150u);
    for (const auto& [id, where] : uses) {
        if (kNotStringIds.count(id))
            continue;
        EXPECT_NE(FindStringText(id), nullptr) << "string " << id << " used by " << where.front();
    }
}

} // namespace
