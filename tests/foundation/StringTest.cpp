/*
 * Checks the string class mostly at its edges: null against empty text, lengths out of range, and
 * operations whose source is the string's own buffer. Null and empty both have length 0, so the
 * tests tell them apart with IsNull, while contents are compared through Text. Each test builds
 * its own strings and depends on no other.
 */
#include "foundation/String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(String, NullAndEmptyStayDistinct) {
    String null;
    String empty("");
    EXPECT_TRUE(String(null).IsNull());
    EXPECT_FALSE(String(empty).IsNull());
    EXPECT_FALSE(empty.Equals(null));
    EXPECT_FALSE(null.Equals(empty));
    EXPECT_TRUE(null.Equals(String()));
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_EQ(null.GetLength(), 0);
    EXPECT_EQ(empty.GetLength(), 0);
}

TEST(String, ComparisonsIgnoreCaseAndSortNullFirst) {
    struct Case {
        const char* a;
        const char* b;
        bool equals;
        bool greater;
    } cases[] = {
        {"abc", "ABC", true, false},   {"b", "A", false, true},    {"A", "b", false, false},
        {nullptr, "", false, false},   {"", nullptr, false, true}, {nullptr, nullptr, true, false},
        {"abc", "abcd", false, false}, {"_", "a", false, false},
    };
    // The pair "_" and "a" fixes the direction of case folding: '_' (0x5F) sorts before 'a' (0x61)
    // but after 'A' (0x41), so the expected result holds only when letters are compared in lower
    // case.
    for (const Case& c : cases) {
        String a(c.a), b(c.b);
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " vs " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(a.Equals(b), c.equals);
        EXPECT_EQ(a.Greater(b), c.greater);
        EXPECT_EQ(a.NotGreater(b), !c.greater);
    }
}

TEST(String, AppendAndConcat) {
    String text("abc");
    text.Append(String());
    EXPECT_STREQ(text.Text(), "abc");
    String null;
    null.Append(String("x"));
    EXPECT_STREQ(null.Text(), "x");
    EXPECT_STREQ(String::Concat("ab", "cd").Text(), "abcd");
    EXPECT_TRUE(String::Concat(String(), String()).IsNull());
    String self("ab");
    // The source is also the target, so its text and length must survive the growth of the buffer.
    self.Append(self);
    EXPECT_STREQ(self.Text(), "abab");
}

TEST(String, LeftAndRightClampToTheLength) {
    String text("Hello");
    EXPECT_STREQ(text.Left(0).Text(), "");
    // Cutting a non-null string to nothing gives an empty string, whereas any cut of a null one
    // stays null, as the last check shows.
    EXPECT_FALSE(text.Left(0).IsNull());
    EXPECT_STREQ(text.Left(2).Text(), "He");
    EXPECT_STREQ(text.Left(99).Text(), "Hello");
    EXPECT_STREQ(text.Left(-3).Text(), "");
    EXPECT_STREQ(text.Right(5).Text(), "Hello");
    EXPECT_STREQ(text.Right(3).Text(), "llo");
    EXPECT_STREQ(text.Right(99).Text(), "Hello");
    EXPECT_TRUE(String().Left(1).IsNull());
}

TEST(String, FindAndFindChar) {
    String text("Bone12.mdl");
    EXPECT_EQ(text.Find(""), 0);
    EXPECT_EQ(text.Find("12"), 4);
    EXPECT_EQ(text.Find("xyz"), -1);
    EXPECT_EQ(text.FindChar('.'), 6);
    EXPECT_EQ(text.FindChar('!'), -1);
    EXPECT_EQ(String().Find("a"), -1);
}

TEST(String, ReplaceAllContinuesAfterTheReplacement) {
    String text("Name [%1] used, %1 again");
    text.ReplaceAll("%1", "Bone");
    EXPECT_STREQ(text.Text(), "Name [Bone] used, Bone again");

    String recursive("x%1y");
    // The replacement contains the pattern. The search resumes behind the inserted text, since
    // rescanning it would find "%1" again without end.
    recursive.ReplaceAll("%1", "%1%1");
    EXPECT_STREQ(recursive.Text(), "x%1%1y");

    String gone("a--b--");
    // A null replacement counts as empty text, so each match is simply removed.
    gone.ReplaceAll("--", String());
    EXPECT_STREQ(gone.Text(), "ab");
}

TEST(String, UpperCaseAndNumbers) {
    String text("mixed Case 12");
    // Upper returns a changed copy and leaves its source alone; MakeUpper works in place and keeps
    // null as null.
    EXPECT_STREQ(text.Upper().Text(), "MIXED CASE 12");
    EXPECT_STREQ(text.Text(), "mixed Case 12");
    String null;
    null.MakeUpper();
    EXPECT_TRUE(null.IsNull());
    EXPECT_STREQ(String(-42).Text(), "-42");
}

TEST(String, AssignmentHandlesItsOwnText) {
    String text("same");
    text.Assign(text);
    EXPECT_STREQ(text.Text(), "same");
    text = text.Text();
    EXPECT_STREQ(text.Text(), "same");
    // The source points one character into the string's own buffer, so that buffer must not be
    // released or overwritten before the text is copied.
    text.AssignText(text.Text() + 1);
    EXPECT_STREQ(text.Text(), "ame");
    String copy;
    copy.Assign(String());
    EXPECT_TRUE(copy.IsNull());
    copy = "new";
    // Assigning null over existing text must leave null, not an empty string.
    copy.Assign(String());
    EXPECT_TRUE(copy.IsNull());
    String moved(std::move(text));
    EXPECT_STREQ(moved.Text(), "ame");
}

} // namespace
