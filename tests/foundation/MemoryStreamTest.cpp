// The memory stream's bytes, lines and words, and how it grows.
#include "foundation/MemoryStream.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// SetText leaves the position behind the text, hence the seek back before reading. One line stream
// serves all the GetLine calls, so a call that failed to replace the previous line would show up
// in the result.
std::vector<std::string> Lines(const std::string& text) {
    MemoryStream stream;
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Seek(0, VeskStream::kFromStart);
    std::vector<std::string> lines;
    MemoryStream line;
    while (stream.GetLine(line))
        lines.push_back(TextOf(line));
    return lines;
}

TEST(MemoryStream, LinesPassOverBlankLines) {
    using Lines_ = std::vector<std::string>;
    // The blank line goes with the end of the line before it, so two entries come out, not three.
    EXPECT_EQ(Lines("A=1\r\n\r\n[B]\r\n"), (Lines_{"A=1", "[B]"}));
    // A blank line at the very start has no line before it and does come out, as an empty entry;
    // the one at the end adds nothing.
    EXPECT_EQ(Lines("\r\nA=1\n\n"), (Lines_{"", "A=1"}));
    EXPECT_EQ(Lines("last line without end"), (Lines_{"last line without end"}));
    // The s suffix keeps the zero byte inside the string. That byte ends the line "at" and the
    // reading too, so neither "zero" nor "byte" is returned.
    EXPECT_EQ(Lines("stops\r\nat\0zero\r\nbyte"s), (Lines_{"stops", "at"}));
    EXPECT_EQ(Lines(""), Lines_{});
}

TEST(MemoryStream, LineStreamsTakeTheModeWithoutAppend) {
    MemoryStream stream;
    stream.SetText("A=1\r\n", 5, VeskStream::kRead | VeskStream::kBinary | VeskStream::kAppend);
    stream.Seek(0, VeskStream::kFromStart);
    MemoryStream line;
    // Old text and a failed mode go in first, to show that GetLine replaces both.
    line.SetText("old", 3, VeskStream::kFailed);
    ASSERT_TRUE(stream.GetLine(line));
    EXPECT_EQ(line.GetMode(), VeskStream::kRead | VeskStream::kBinary);
    EXPECT_EQ(line.Tell(), 0);
    EXPECT_EQ(TextOf(line), "A=1");
}

TEST(MemoryStream, WordsStartAfterALeadingSeparator) {
    MemoryStream stream;
    stream.SetText("  x", 3, VeskStream::kRead);
    stream.Seek(0, VeskStream::kFromStart);
    String word("before");
    // The two spaces are not passed over as one run: the first call succeeds with an empty word,
    // and the second reaches x.
    EXPECT_TRUE(stream.ReadWord(word));
    EXPECT_STREQ(word.Text(), "");
    EXPECT_TRUE(stream.ReadWord(word));
    EXPECT_STREQ(word.Text(), "x");
    // A failed read leaves the word as it was, so only the return value tells the end.
    EXPECT_FALSE(stream.ReadWord(word));
    EXPECT_STREQ(word.Text(), "x");
}

TEST(MemoryStream, ReadUntilSkipsRepeatedDelimiters) {
    MemoryStream stream;
    stream.SetText("a==b", 4, VeskStream::kRead);
    stream.Seek(0, VeskStream::kFromStart);
    String text;
    EXPECT_TRUE(stream.ReadUntil(text, '='));
    EXPECT_STREQ(text.Text(), "a");
    // Unlike ReadWord with its two spaces, this passes over the second delimiter without an empty
    // text between.
    EXPECT_TRUE(stream.ReadUntil(text, '='));
    EXPECT_STREQ(text.Text(), "b");
    EXPECT_FALSE(stream.ReadUntil(text, '='));
    EXPECT_STREQ(text.Text(), "b");
}

TEST(MemoryStream, RawReadsStopAtTheEnd) {
    MemoryStream stream;
    EXPECT_EQ(stream.Write("abc", 3), 3u);
    stream.Open(VeskStream::kRead);
    char buffer[5];
    EXPECT_EQ(stream.Read(buffer, 5), 3u);
    EXPECT_EQ(stream.Read(buffer, 5), 0u);
}

TEST(MemoryStream, WritesReplaceExtendAndFillGaps) {
    MemoryStream stream;
    stream.Write("ab", 2);
    // From position 1 the two bytes replace b and add one more, so the size goes from 2 to 3.
    stream.Seek(1, VeskStream::kFromStart);
    stream.Write("XY", 2);
    EXPECT_EQ(TextOf(stream), "aXY");

    // A reused block must not show its old bytes in a gap left by a seek past the end.
    stream.SetText("0123456789", 10, 0);
    stream.SetText("ab", 2, 0);
    // The position goes from 2 to 5, so Z lands at index 5 and bytes 2 to 4 are the gap that must
    // read zero.
    stream.Seek(3, VeskStream::kFromCurrent);
    stream.Write("Z", 1);
    EXPECT_EQ(TextOf(stream), "ab\0\0\0Z"s);

    stream.Seek(-1, VeskStream::kFromEnd);
    EXPECT_EQ(stream.Tell(), 5);
    // A seek before the start or from an unknown origin is refused, and the position stays at 5.
    EXPECT_FALSE(stream.Seek(-1, VeskStream::kFromStart));
    EXPECT_FALSE(stream.Seek(0, 7));
    EXPECT_EQ(stream.Tell(), 5);
}

TEST(MemoryStream, OpenKeepsAppendsOrEmpties) {
    MemoryStream stream;
    stream.Write("abc", 3);
    stream.Open(VeskStream::kAppend);
    stream.Write("de", 2);
    EXPECT_EQ(TextOf(stream), "abcde");
    stream.Open(VeskStream::kRead);
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_EQ(TextOf(stream), "abcde");
    // With neither read nor append in the mode, opening drops the content.
    stream.Open(0);
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_EQ(stream.Tell(), 0);

    stream.SetText("x", 1, VeskStream::kAppend);
    stream.SetText("y", 1, VeskStream::kAppend);
    EXPECT_EQ(TextOf(stream), "xy");
}

// Copying the whole block on every extending write made large buffers quadratic.
TEST(MemoryStream, GrowsGeometrically) {
    MemoryStream stream;
    const char* block = nullptr;
    int moves = 0;
    for (int i = 0; i < 1 << 20; ++i) {
        char byte = static_cast<char>('a' + i % 26);
        ASSERT_EQ(stream.Write(&byte, 1), 1u);
        if (stream.Data() != block) {
            block = stream.Data();
            ++moves;
        }
    }
    // Doubling from 32 bytes reaches 1 MB with the 16th block; the first block counts as a move
    // too, since the pointer starts null.
    EXPECT_LE(moves, 16);
    EXPECT_EQ(stream.Size(), 1u << 20);
    // The last index, 1048575, leaves 21 modulo 26, so the byte is v.
    EXPECT_EQ(stream.Data()[(1 << 20) - 1], 'a' + ((1 << 20) - 1) % 26);
}

TEST(MemoryStream, HeaderAndLabelTests) {
    struct Case {
        const char* line;
        bool label;
        bool header;
    } cases[] = {{"[PROJECT]", false, true}, {"Name=[x]", true, false}, {"[A=B]", true, true},
                 {"", false, false},         {"\r", false, false},      {" [X]", false, false}};
    // The cases keep the two tests apart: an equals sign anywhere makes a label, while a header
    // needs the bracket as its very first character, so a leading space rules it out.
    for (const Case& c : cases) {
        MemoryStream line;
        line.SetText(c.line, std::strlen(c.line), VeskStream::kRead);
        line.Seek(0, VeskStream::kFromStart);
        EXPECT_EQ(line.HasLabel(), c.label) << c.line;
        EXPECT_EQ(line.AtHeader(), c.header) << c.line;
    }
}

} // namespace
