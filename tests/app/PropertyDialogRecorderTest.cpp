// The headless panel that object code fills in tests and in the command-line programs.
#include "platform/PropertyDialog.h"

#include <gtest/gtest.h>

namespace {

// Exercises a panel that keeps its items in memory by id: text, list rows, enabled state and
// colour. Floats are stored as two-decimal text and parsed back, so 2.345 returns as 2.35, and
// program writes skip the focused edit.
TEST(PropertyDialogRecorderTest, KeepsWhatWasSetAndLeavesTheTypedEditAlone) {
    PropertyDialogRecorder panel;
    panel.SetItemFloat(10, 2.345f);
    panel.SetItemInt(11, -7);
    panel.SetFocusedEdit(10);
    panel.SetItemFloat(10, 9.0f); // the user types there
    panel.SetItemText(11, "x");
    EXPECT_EQ(panel.GetItemText(10), "2.35");
    EXPECT_EQ(panel.GetItemText(11), "x");
    float value = -1.0f;
    panel.GetItemFloat(10, value);
    EXPECT_FLOAT_EQ(value, 2.35f);
    // An item that was never set reads as zero, replacing the 2.35 still in `value`.
    panel.GetItemFloat(99, value);
    EXPECT_EQ(value, 0.0f);

    EXPECT_EQ(panel.AddString(20, "a"), 0);
    EXPECT_EQ(panel.AddString(20, "b"), 1);
    panel.SetItemCheck(20, 1, 2);
    panel.SetItemCheck(20, 5, 1); // past the end: nothing
    // Only rows 0 and 1 exist, so this leaves nothing selected.
    panel.SetCurSel(20, 3);
    EXPECT_EQ(panel.GetCurSel(20), -1);
    panel.SetCurSel(20, 1);
    EXPECT_EQ(panel.GetCurSel(20), 1);
    EXPECT_EQ(panel.GetItemCheck(20, 1), 2);
    panel.ResetContent(20);
    EXPECT_EQ(panel.GetCount(20), 0);

    panel.EnableItem(30, false);
    panel.SetWellColor(31, 0x0000ff);
    ASSERT_NE(panel.Find(30), nullptr);
    EXPECT_FALSE(panel.Find(30)->enabled);
    EXPECT_EQ(panel.GetWellColor(31), 0x0000ffu);
    EXPECT_EQ(&GetPropertyDialog(), &HeadlessPropertyDialog());
}

// Trailing text is ignored, as in "4e2kg", and overflow gives zero.
TEST(PropertyDialogRecorderTest, NumbersReadAsTheCLibraryReadsThemButNeverInfinite) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12.5", 12.5}, {"  -3", -3.0}, {"4e2kg", 400.0}, {"abc", 0.0},   {"inf", 0.0},
                 {"NaN", 0.0},   {"1e999", 0.0}, {"-1e999", 0.0},  {"+.25", 0.25}, {"", 0.0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseItemNumber(c.text), c.value) << c.text;
    // The spaces and the 5 fill all 255, so the 6 is dropped.
    EXPECT_EQ(ParseItemNumber(std::string(254, ' ') + "56"), 5.0); // read up to 255 characters
}

} // namespace
