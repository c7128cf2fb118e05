// Image numbers of sequence frames in every play mode, and frame-numbered file names.
#include "images/ImageSequence.h"
#include "images/FrameFileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both ends are included, so frames 9 to 13 give five numbers.
std::vector<int> MapFrames(const ImageSequence& sequence, int first, int last) {
    std::vector<int> numbers;
    for (int frame = first; frame <= last; ++frame)
        numbers.push_back(MapSequenceFrame(sequence, frame));
    return numbers;
}

// All six values are plain ints, so the compiler does not notice swapped ones: wait, start, end,
// step, hold, mode.
ImageSequence Sequence(int wait, int start, int end, int step, int hold, int mode) {
    ImageSequence s;
    s.wait = wait;
    s.start = start;
    s.end = end;
    s.step = step;
    s.hold = hold;
    s.playMode = mode;
    return s;
}

} // namespace

TEST(ImageSequenceTest, FrameMapping) {
    struct Case {
        const char* what;
        ImageSequence sequence;
        int first, last;
        std::vector<int> numbers;
    };
    // The number -1 stands for "no image". The first image comes at frame wait + 1, so a wait of
    // 10 gives -1 at frame 10 and image 1 at frame 11. With a hold of 1, ping-pong shows the
    // turning image once (1, 2, 3, 2, 1), but with a hold of 2 image 3 stays for four frames, 5 to
    // 8. In the case with step 4, 1 + 4 = 5 still fits below the end 6 and 9 does not, so 5 is
    // kept.
    const Case cases[] = {
        {"hold last frame",
         Sequence(0, 1, 3, 1, 1, kPlayHoldLastFrame),
         1,
         7,
         {1, 2, 3, 3, 3, 3, 3}},
        {"ping-pong", Sequence(0, 1, 3, 1, 1, kPlayPingPong), 1, 7, {1, 2, 3, 2, 1, 2, 3}},
        {"repeat", Sequence(0, 1, 3, 1, 1, kPlayRepeat), 1, 7, {1, 2, 3, 1, 2, 3, 1}},
        {"stop", Sequence(0, 1, 3, 1, 1, kPlayStop), 1, 7, {1, 2, 3, -1, -1, -1, -1}},
        {"frame 0 and below come before the start",
         Sequence(0, 1, 3, 1, 1, kPlayRepeat),
         -1,
         1,
         {-1, -1, 1}},
        {"wait", Sequence(10, 1, 3, 1, 1, kPlayRepeat), 9, 13, {-1, -1, 1, 2, 3}},
        {"counting down, repeat",
         Sequence(0, 10, 1, -1, 1, kPlayRepeat),
         1,
         12,
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 9}},
        {"counting down, ping-pong",
         Sequence(0, 3, 1, -1, 1, kPlayPingPong),
         1,
         7,
         {3, 2, 1, 2, 3, 2, 1}},
        {"counting down, stop", Sequence(0, 3, 1, -1, 1, kPlayStop), 1, 5, {3, 2, 1, -1, -1}},
        {"hold 2, repeat", Sequence(0, 1, 3, 1, 2, kPlayRepeat), 1, 8, {1, 1, 2, 2, 3, 3, 1, 1}},
        {"hold 2, ping-pong",
         Sequence(0, 1, 3, 1, 2, kPlayPingPong),
         1,
         12,
         {1, 1, 2, 2, 3, 3, 3, 3, 2, 2, 1, 1}},
        {"hold 0 never advances", Sequence(2, 4, 9, 1, 0, kPlayRepeat), 3, 6, {4, 4, 4, 4}},
        {"a step past the end holds the number reached before",
         Sequence(0, 1, 6, 4, 1, 0),
         1,
         4,
         {1, 5, 5, 5}},
        {"step 2, repeat", Sequence(0, 0, 6, 2, 1, kPlayRepeat), 1, 6, {0, 2, 4, 6, 0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapFrames(c.sequence, c.first, c.last), c.numbers) << c.what;
}

TEST(ImageSequenceTest, HostileFieldsStayInRange) {
    // Adding the step to the start even once goes past the largest int. Only the start itself lies
    // in the range, so repeating must give it for every frame.
    ImageSequence s = Sequence(0, 2147483000, 2147483647, 2147483647, 1, kPlayRepeat);
    EXPECT_EQ(MapSequenceFrame(s, 3), 2147483000);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // wait is negative, and the step runs against the direction from start to end.
    s = Sequence(-5, -2147483647 - 1, 2147483647, -2147483647 - 1, 1, kPlayPingPong);
    int number = MapSequenceFrame(s, 20);
    // No exact image is laid down for such fields, only that it lies between start and end.
    EXPECT_GE(number, s.start);
    EXPECT_LE(number, s.end);
}

TEST(FrameFileNameTest, OutputNames) {
    struct Case {
        const char* path;
        int frame;
        const char* expected;
    };
    // The zeros at the end of the title give the least width of the number: four zeros turn 7 into
    // 0007, while 12345 takes all its five digits. A minus sign counts towards the width, so -4
    // fills the two places of "f00". A name without an extension gets a dot at its end.
    const Case cases[] = {
        {"C:\\out\\shot0000.tga", 7, "C:\\out\\shot0007.tga"},
        {"C:\\out\\shot0000.tga", 12345, "C:\\out\\shot12345.tga"},
        {"C:\\out\\shot.tga", 7, "C:\\out\\shot7.tga"},
        {"C:\\out\\shot0000.tga", 0, "C:\\out\\shot0000.tga"},
        {"shot", 3, "shot3."},
        {"/render/take2/frame000.tga", 42, "/render/take2/frame042.tga"},
        // A folder relative to the working one keeps the separators it was written with.
        {"out/take2/shot.tga", 3, "out/take2/shot3.tga"},
        // Frames past 16 bits keep all their digits; the first character is never a count.
        {"C:\\out\\0000.tga", 123456, "C:\\out\\0123456.tga"},
        {"C:\\out\\f00.tga", -4, "C:\\out\\f-4.tga"},
        // A dot in a folder is not an extension.
        {"C:\\v1.5\\shot00", 9, "C:\\v1.5\\shot09."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MakeFrameFileName(c.path, c.frame).CStr(), c.expected)
            << c.path << " frame " << c.frame;
}

TEST(FrameFileNameTest, LongTitlesAreCutToLeaveRoomForTheNumber) {
    std::string title(300, 'x');
    String name = MakeFrameFileName(String((title + "00.tga").c_str()), 123);
    // The title may have 255 characters without the extension: the two zeros give way to the
    // number, and 255 - 3 digits leaves 252 of the 300 letters.
    EXPECT_EQ(std::string(name.CStr()), std::string(252, 'x') + "123.tga");
}

TEST(FrameFileNameTest, InputNamesOfNumberedFiles) {
    struct Case {
        const char* image;
        int frame;
        bool numbered;
        const char* padded;
        const char* shortName;
    };
    // The padded name keeps the old number's width, 0001 to 0012. The short name has no zeros and
    // cuts the title to eight characters including the number: "walk" with 12345 becomes
    // "wal12345", and "longtitle" with 5 becomes "longtit5". Digits count only at the very end of
    // the title, so "a7.b" is not numbered.
    const Case cases[] = {
        {"C:\\seq\\walk0001.tga", 12, true, "C:\\seq\\walk0012.tga", "C:\\seq\\walk12.tga"},
        {"C:\\seq\\walk0001.tga", 12345, true, "C:\\seq\\walk12345.tga", "C:\\seq\\wal12345.tga"},
        {"C:\\seq\\walk.tga", 5, false, "", ""},
        {"C:\\seq\\longtitle01.tga", 5, true, "C:\\seq\\longtitle05.tga", "C:\\seq\\longtit5.tga"},
        {"/seq/0001", 3, true, "/seq/0003", "/seq/3"},
        {"/seq/a7.b.tga", 3, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        NumberedFileNames names = MakeNumberedFileNames(c.image, c.frame);
        EXPECT_EQ(names.numbered, c.numbered);
        // The two names are checked only for numbered files; the empty strings in the other cases
        // are placeholders.
        if (c.numbered) {
            EXPECT_STREQ(names.padded.CStr(), c.padded);
            EXPECT_STREQ(names.shortName.CStr(), c.shortName);
        }
    }
}
