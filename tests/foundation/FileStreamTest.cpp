// Files through the tagged stream: round trips through FileStream and MemoryStream, the binary
// marker, lines as a file gives them, missing files, saving in place of a target, and progress.
#include "foundation/FileStream.h"
#include "foundation/IconImage.h"
#include "foundation/MemoryStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Writes one document holding a value of each kind the stream helpers below handle, reads it back
// in the text and binary encodings, and compares the result with what was written. WriteDocument
// and ReadDocument must keep the same order of fields, since the reader checks each label and
// header id as it comes. In the text encoding values are parsed from a line taken out of the
// stream, in the binary one from the stream itself, and NextLabel, EndLine and ExpectHeader hide
// that difference. The fixture gives each test a fresh host and a scratch folder, through which
// the remaining tests check markers, seeking, lines, replacing of files and progress.
struct Values {
    std::uint8_t uchar = 200;
    std::int16_t shortValue = -1234;
    std::uint16_t ushortValue = 65535;
    std::int32_t longValue = -2;
    std::uint32_t ulongValue = 4000000000u;
    std::int32_t intValue = 7;
    float half = 0.5f;
    float tiny = -1e-5f;
    bool visible = true;
    String name = "Bone";
    float x = 1.0f, y = 0.5f, z = -2.0f;
    std::array<std::uint8_t, 4> color{1, 2, 3, 255};
    std::array<std::uint32_t, 4> corners{1, 2, 70000, 4294967295u};
    float start = 1.0f, end = 30.0f;
    std::array<std::int32_t, 6> sequence{0, 1, 30, 1, 0, -2};
    IconImage icon;

    // Floats are compared exactly, so the text encoding has to write enough digits for -1e-5f to
    // come back as the same value. The icon is compared byte by byte over its full size, which
    // covers more than its colors.
    bool operator==(const Values& o) const {
        return uchar == o.uchar && shortValue == o.shortValue && ushortValue == o.ushortValue &&
               longValue == o.longValue && ulongValue == o.ulongValue && intValue == o.intValue &&
               half == o.half && tiny == o.tiny && visible == o.visible &&
               std::strcmp(name.CStr(), o.name.CStr()) == 0 && x == o.x && y == o.y && z == o.z &&
               color == o.color && corners == o.corners && start == o.start && end == o.end &&
               sequence == o.sequence && std::memcmp(&icon, &o.icon, sizeof icon) == 0;
    }
};

// Each fifth color byte is zero and the others follow their index, cut to eight bits, so bytes
// that are shifted or dropped show up in the comparison.
Values Written() {
    Values v;
    for (std::size_t i = 0; i < sizeof v.icon.colors; ++i)
        v.icon.colors[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 0 : i);
    v.icon.BuildMask();
    return v;
}

// Every field reset here differs from its default in Values, so one that ReadDocument fails to
// fill makes the comparison fail. The icon is not reset here and differs from the written one
// through the colors Written fills in.
Values Cleared() {
    Values v;
    v.uchar = 0;
    v.shortValue = v.longValue = v.intValue = 0;
    v.ushortValue = 0;
    v.ulongValue = 0;
    v.half = v.tiny = v.x = v.y = v.z = v.start = v.end = 0;
    v.visible = false;
    v.name = String();
    v.color = {};
    v.corners = {};
    v.sequence = {};
    return v;
}

// The spaces keep neighbouring numbers apart in the text encoding: without them 200 and -1234
// would run together. A field added here needs its counterpart at the same place in ReadDocument.
void WriteDocument(VeskStream& s, const Values& v) {
    s.WriteHeader(Header(1350)).WriteLineEnd();
    s.WriteLabel(Label(9)).WriteUChar(v.uchar).WriteSpace().WriteShort(v.shortValue);
    s.WriteSpace().WriteUShort(v.ushortValue).WriteSpace().WriteLong(v.longValue);
    s.WriteSpace().WriteULong(v.ulongValue).WriteSpace().WriteInt(v.intValue).WriteLineEnd();
    s.WriteLabel(Label(28)).WriteFloat(v.half).WriteSpace().WriteFloat(v.tiny).WriteLineEnd();
    s.WriteLabel(Label(15)).WriteBool(v.visible).WriteLineEnd();
    s.WriteLabel(Label(7)).WriteString(v.name).WriteLineEnd();
    s.WriteLabel(Label(702)).WriteFloat3(v.x, v.y, v.z).WriteLineEnd();
    s.WriteLabel(Label(20)).WriteBytes4(v.color).WriteLineEnd();
    s.WriteLabel(Label(214)).WriteULong4(v.corners).WriteLineEnd();
    s.WriteLabel(Label(23)).WriteFrameRange(v.start, v.end).WriteLineEnd();
    s.WriteLabel(Label(12)).WriteImageSequence(v.sequence).WriteLineEnd();
    // WriteIcon brings its own headers: ReadDocument expects 26 and 27 around the icon, though
    // nothing else here writes them.
    s.WriteIcon(v.icon);
    s.WriteHeader(Header(1351)).WriteLineEnd();
}

// The stream that holds the values of the next label line: the line itself in the text
// encoding, the stream in the binary one.
VeskStream& NextLabel(VeskStream& s, MemoryStream& line, std::int32_t expected) {
    Label label;
    VeskStream* values = &s;
    // Only the text encoding can be cut into lines, as a binary value may contain the byte of a
    // line end. The answer may therefore refer to the caller's line, whose content lasts until the
    // next GetLine into it.
    if (!s.IsBinary()) {
        EXPECT_TRUE(s.GetLine(line));
        values = &line;
    }
    values->ReadLabel(label);
    EXPECT_EQ(label.id, expected);
    return *values;
}

// In the binary encoding the line end is two bytes that stay in the stream after the last value
// and would be taken for the next label. In text there is nothing to do, because GetLine has
// already taken the whole line. Only the number of bytes is checked, not their content.
void EndLine(VeskStream& s) {
    char lineEnd[2] = {};
    if (s.IsBinary()) {
        EXPECT_EQ(s.Read(lineEnd, 2), 2u);
    }
}

// Leaves a binary line end unread, because not every header has one: ReadDocument calls EndLine
// after 1350 and 1351, but not after the icon's 26 and 27.
void ExpectHeader(VeskStream& s, MemoryStream& line, std::int32_t expected) {
    Header header;
    if (s.IsBinary()) {
        s.ReadHeader(header);
    } else {
        EXPECT_TRUE(s.GetLine(line));
        line.ReadHeader(header);
    }
    EXPECT_EQ(header.id, expected);
}

Values ReadDocument(VeskStream& s) {
    Values v = Cleared();
    MemoryStream line;
    ExpectHeader(s, line, 1350);
    EndLine(s);
    NextLabel(s, line, 9)
        .ReadUChar(v.uchar)
        .ReadShort(v.shortValue)
        .ReadUShort(v.ushortValue)
        .ReadLong(v.longValue)
        .ReadULong(v.ulongValue)
        .ReadInt(v.intValue);
    EndLine(s);
    NextLabel(s, line, 28).ReadFloat(v.half).ReadFloat(v.tiny);
    EndLine(s);
    NextLabel(s, line, 15).ReadBool(v.visible);
    EndLine(s);
    // A String is read as a word in both encodings, so the word reader has taken the line end.
    NextLabel(s, line, 7).ReadString(v.name);
    NextLabel(s, line, 702).ReadFloat3(v.x, v.y, v.z);
    EndLine(s);
    NextLabel(s, line, 20).ReadBytes4(v.color);
    EndLine(s);
    NextLabel(s, line, 214).ReadULong4(v.corners);
    EndLine(s);
    NextLabel(s, line, 23).ReadFrameRange(v.start, v.end);
    EndLine(s);
    NextLabel(s, line, 12).ReadImageSequence(v.sequence);
    EndLine(s);
    ExpectHeader(s, line, 26);
    // The icon is read from the stream itself in both encodings, not from the line, which holds
    // only the header before it.
    s.ReadIcon(v.icon);
    ExpectHeader(s, line, 27);
    ExpectHeader(s, line, 1351);
    EndLine(s);
    // Both streams are checked because in text the values are parsed from the line, so a bad
    // number marks the line as failed and not the stream.
    EXPECT_FALSE(s.IsFailed());
    EXPECT_FALSE(line.IsFailed());
    return v;
}

class FileStreamTest : public ::testing::Test {
protected:
    // The host is replaced before each test, so dialogs, status texts and progress steps are
    // counted from that test alone. The fixture keeps only a pointer and does not own the host.
    void SetUp() override { host = &FreshHost(); }

    String PathOf(const std::string& name) const { return (folder / name).string().c_str(); }
    // Writes a file of the scratch folder and answers its name.
    String FileWith(const std::string& name, const std::string& bytes) const {
        WriteWholeFile(folder / name, bytes);
        return PathOf(name);
    }

    HeadlessHost* host = nullptr;
    ScratchFolder folder;
};

TEST_F(FileStreamTest, DocumentsRoundTripThroughFileAndMemoryStreams) {
    const Values written = Written();
    for (std::uint32_t encoding : {0u, VeskStream::kBinary}) {
        SCOPED_TRACE(encoding ? "binary" : "text");
        String name = PathOf("doc.mdl");
        {
            // The inner block ends the writer before the file is read. The failure flag is asked
            // after Close, since the last bytes may only reach the file there.
            FileStream out;
            ASSERT_TRUE(out.Open(name, VeskStream::kBinaryMarker | encoding));
            WriteDocument(out, written);
            out.Close();
            EXPECT_FALSE(out.IsFailed());
        }
        MemoryStream inMemory;
        inMemory.Open(encoding);
        WriteDocument(inMemory, written);
        std::string bytes = ReadWholeFile(folder / "doc.mdl");
        // The file and the memory stream must hold the same bytes apart from the marker: a binary
        // file has one "B" in front, and a text file has nothing added.
        EXPECT_EQ(bytes, (encoding ? "B"s : ""s) + std::string(inMemory.Data(), inMemory.Size()));

        FileStream in;
        // The reader is not told the encoding; kBinaryMarker lets it find out from the first byte.
        ASSERT_TRUE(in.Open(name, VeskStream::kRead | VeskStream::kBinaryMarker));
        EXPECT_EQ(in.IsBinary(), encoding != 0);
        EXPECT_TRUE(ReadDocument(in) == written);
        EXPECT_EQ(in.BytesLeft(), 0);

        // Read whole, and through windows that end inside words, lines and binary values.
        for (std::size_t window :
             {MemoryStream::kFileWindowBytes, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
            SCOPED_TRACE("window " + std::to_string(window));
            MemoryStream whole;
            ASSERT_TRUE(whole.OpenFile(name, VeskStream::kRead | encoding, window));
            // Here the encoding is passed in, and the marker is still part of the data, so the
            // test steps over that one byte itself.
            if (encoding)
                whole.Seek(1, VeskStream::kFromStart);
            EXPECT_TRUE(ReadDocument(whole) == written);
            EXPECT_EQ(whole.BytesLeft(), 0);
        }
    }
}

// A file read through a window answers positions, seeks and searches as one read whole: sections
// skipped to their end and searched for in vain, a seek back to read a section again, and seeks
// from the end and past it.
TEST_F(FileStreamTest, AWindowOnAFileMovesAsTheReadsAndSeeksGo) {
    std::string text = "[PROJECT]\r\n";
    for (int i = 0; i < 40; ++i)
        text += "Count=" + std::to_string(1000 + i) + "\r\n";
    text += "[ENDPROJECT]\r\n";
    const String name = FileWith("window.prj", text);
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    for (std::size_t window : {std::size_t{5}, std::size_t{16}, std::size_t{100}, text.size()}) {
        SCOPED_TRACE("window " + std::to_string(window));
        String opened = name;
        MemoryStream file;
        ASSERT_TRUE(file.OpenFile(opened, VeskStream::kRead, window));
        // Size answers the bytes held in the window, BytesLeft those of the whole file: with a
        // window of 5 they are 5 and 505.
        EXPECT_EQ(file.Size(), window);
        EXPECT_EQ(file.BytesLeft(), length);

        String last;
        EXPECT_TRUE(file.ReadLine(last));
        EXPECT_STREQ(last.CStr(), "[PROJECT]");
        const std::int64_t sectionStart = file.Tell();
        EXPECT_EQ(sectionStart, 11);
        // No such section exists, so the search runs through the rest of the file, and the
        // position must then return to 11, even though the window has moved on.
        Header missing;
        missing.name = "NOSUCH";
        EXPECT_FALSE(file.SkipToEnd(missing));
        EXPECT_EQ(file.Tell(), sectionStart);
        EXPECT_TRUE(file.SkipToEnd(Header(1350)));
        EXPECT_EQ(file.BytesLeft(), 0);

        // Back to the section's start, read again in one piece.
        ASSERT_TRUE(file.Seek(sectionStart, VeskStream::kFromStart));
        // One Read asks for 494 bytes, more than the smaller windows hold, so it has to be put
        // together from several fillings.
        std::string section(static_cast<std::size_t>(length - sectionStart), '\0');
        EXPECT_EQ(file.Read(section.data(), section.size()), section.size());
        EXPECT_EQ(section, text.substr(11));

        // Fourteen bytes before the end is the start of "[ENDPROJECT]\r\n".
        ASSERT_TRUE(file.Seek(-14, VeskStream::kFromEnd));
        EXPECT_TRUE(file.ReadLine(last));
        EXPECT_STREQ(last.CStr(), "[ENDPROJECT]");
        // This lands on offset 17: 11 bytes of the first line and 6 of "Count=", so only the
        // number is left of that line.
        ASSERT_TRUE(file.Seek(-length + 17, VeskStream::kFromEnd));
        EXPECT_TRUE(file.ReadLine(last));
        EXPECT_STREQ(last.CStr(), "1000");
        // A seek past the end succeeds and leaves zero bytes, not a negative number. The failed
        // ReadLine after it does not mark the stream as failed either.
        ASSERT_TRUE(file.Seek(5, VeskStream::kFromEnd));
        EXPECT_EQ(file.BytesLeft(), 0);
        EXPECT_FALSE(file.ReadLine(last));
        // Opening again without a name goes back to the start of the same file.
        file.Open(VeskStream::kRead);
        EXPECT_EQ(file.Tell(), 0);
        EXPECT_TRUE(file.ReadLine(last));
        EXPECT_STREQ(last.CStr(), "[PROJECT]");
        EXPECT_FALSE(file.IsFailed());
    }
}

TEST_F(FileStreamTest, TextDocumentBytes) {
    String name = PathOf("doc.prj");
    FileStream out;
    // The marker flag without kBinary writes plain text, so the expected bytes start directly with
    // the header.
    ASSERT_TRUE(out.Open(name, VeskStream::kBinaryMarker));
    out.WriteHeader(Header(1350)).WriteLineEnd();
    out.WriteLabel(Label(21)).WriteBool(true).WriteLineEnd();
    out.Close();
    EXPECT_EQ(ReadWholeFile(folder / "doc.prj"), "[PROJECT]\r\nExpanded=TRUE\r\n");
}

TEST_F(FileStreamTest, BinaryMarkerOnlyWithBothFlags) {
    struct Case {
        std::uint32_t mode;
        const char* bytes;
    } cases[] = {{VeskStream::kBinaryMarker | VeskStream::kBinary, "B\x01"},
                 {VeskStream::kBinaryMarker, "TRUE"},
                 {VeskStream::kBinary, "\x01"}};
    // The bool shows the encoding, one byte in binary and the word TRUE in text, and the "B"
    // appears only when both flags are set.
    for (const Case& c : cases) {
        String name = PathOf("marker.bin");
        FileStream out;
        ASSERT_TRUE(out.Open(name, c.mode));
        out.WriteBool(true);
        out.Close();
        EXPECT_EQ(ReadWholeFile(folder / "marker.bin"), c.bytes) << c.mode;
    }
}

TEST_F(FileStreamTest, ALeadingBSwitchesAReaderToBinary) {
    // The four bytes after the marker are the header id with its lowest byte first: 0x0546 is 5 *
    // 256 + 70 = 1350. The s suffix is needed to keep the zero bytes, which would end a plain C
    // string.
    WriteWholeFile(folder / "b.act", "B\x46\x05\x00\x00"s);
    WriteWholeFile(folder / "t.act", "Name=1\r\n");
    String binaryName = PathOf("b.act"), textName = PathOf("t.act");
    FileStream binary, text, unmarked;
    ASSERT_TRUE(binary.Open(binaryName, VeskStream::kRead | VeskStream::kBinaryMarker));
    EXPECT_TRUE(binary.IsBinary());
    EXPECT_EQ(binary.Tell(), 1);
    Header header;
    binary.ReadHeader(header);
    EXPECT_EQ(header.id, 1350);

    ASSERT_TRUE(text.Open(textName, VeskStream::kRead | VeskStream::kBinaryMarker));
    EXPECT_FALSE(text.IsBinary());
    // The byte looked at for the marker is given back when it is not a "B", or the line would read
    // "ame=1".
    EXPECT_EQ(text.Tell(), 0);
    String line;
    EXPECT_TRUE(text.ReadLine(line));
    EXPECT_STREQ(line.Text(), "Name=1");

    // Without kBinaryMarker the leading "B" is ordinary data and stays unread.
    ASSERT_TRUE(unmarked.Open(binaryName, VeskStream::kRead));
    EXPECT_FALSE(unmarked.IsBinary());
    EXPECT_EQ(unmarked.Tell(), 0);
}

TEST_F(FileStreamTest, LinesAsTheFileHoldsThem) {
    // Cutting this line after 255 characters would put "[PROJECT]" at the start of a line, where
    // it would pass for a header.
    std::string longLine = std::string(255, 'a') + "[PROJECT]";
    String name = FileWith("lines.txt", "A=1\r\n\r\n[B]\r\n" + longLine + "\r\n");
    FileStream in;
    ASSERT_TRUE(in.Open(name, VeskStream::kRead));
    std::vector<std::string> lines;
    MemoryStream line;
    while (in.GetLine(line)) {
        // GetLine takes off the line feed but keeps the carriage return, so an empty line arrives
        // as "\r". ReadLine, used further down, removes both.
        lines.push_back(std::string(line.Data() ? line.Data() : "", line.Size()));
        if (lines.size() == 2 || lines.size() == 4) {
            EXPECT_FALSE(line.HasLabel() || line.AtHeader());
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"A=1\r", "\r", "[B]\r", longLine + "\r"}));

    // The loop above ran to the end of the file; a seek must make the stream readable again.
    ASSERT_TRUE(in.Seek(0, VeskStream::kFromStart));
    String text;
    EXPECT_TRUE(in.ReadLine(text));
    EXPECT_STREQ(text.Text(), "A=1");
    EXPECT_TRUE(in.ReadLine(text));
    EXPECT_STREQ(text.Text(), "");
}

TEST_F(FileStreamTest, ALineIntoAKeptBufferIsTheLineAsAStringHoldsIt) {
    // Covers an empty line, one of 300 characters and a last line without a line end.
    const std::string text = "1 0 8\r\n\r\n2.5\r\n" + std::string(300, 'x') + "\r\nlast";
    String name = FileWith("kept.txt", text);
    FileStream fromFile, fileLines;
    ASSERT_TRUE(fromFile.Open(name, VeskStream::kRead));
    ASSERT_TRUE(fileLines.Open(name, VeskStream::kRead));
    MemoryStream fromMemory, memoryLines;
    for (MemoryStream* stream : {&fromMemory, &memoryLines}) {
        stream->SetText(text.data(), text.size(), VeskStream::kRead);
        stream->Open(VeskStream::kRead);
    }
    // Each pair reads the same text through two separate streams, so ReadLineInto and ReadLine
    // advance side by side without moving each other's position.
    for (auto [kept, whole] : {std::pair<VeskStream*, VeskStream*>{&fromFile, &fileLines},
                               {&fromMemory, &memoryLines}}) {
        // The buffer starts with old content, and each line must replace it rather than be added
        // to it.
        std::string buffer = "left from before";
        String line;
        int count = 0;
        while (whole->ReadLine(line)) {
            ASSERT_TRUE(kept->ReadLineInto(buffer)) << count;
            EXPECT_EQ(buffer, line.Text()) << count;
            ++count;
        }
        EXPECT_FALSE(kept->ReadLineInto(buffer));
        // Guards against a comparison that passes only because both streams gave no lines.
        EXPECT_GE(count, 4);
    }
}

TEST_F(FileStreamTest, WordsAndDelimitedTexts) {
    String name = FileWith("words.txt", "  a==b  \r\n\r\n\ty\r\n");
    FileStream in;
    ASSERT_TRUE(in.Open(name, VeskStream::kRead));
    String text;
    // ReadUntil keeps the leading blanks and takes the delimiter without returning it, so the
    // second "=" gives an empty text that still counts as found.
    EXPECT_TRUE(in.ReadUntil(text, '='));
    EXPECT_STREQ(text.Text(), "  a");
    EXPECT_TRUE(in.ReadUntil(text, '='));
    EXPECT_STREQ(text.Text(), "");
    String word;
    EXPECT_TRUE(in.ReadWord(word));
    EXPECT_STREQ(word.Text(), "b");
    // Blanks, line ends, the empty line and the tab are all skipped on the way to "y".
    EXPECT_TRUE(in.ReadWord(word));
    EXPECT_STREQ(word.Text(), "y");
    // At the end of the file ReadWord answers false and leaves the word as it was, whereas ReadInt
    // below sets its value to 0 and marks the stream as failed.
    EXPECT_FALSE(in.ReadWord(word));
    EXPECT_STREQ(word.Text(), "y");
    EXPECT_FALSE(in.ReadUntil(text, '='));
    std::int32_t value = 5;
    in.ReadInt(value);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(in.IsFailed());
}

TEST_F(FileStreamTest, NamesAreFoundWithoutRegardToCase) {
    WriteWholeFile(folder / "Model.MDL", "[FIGUREFILE]\r\n");
    String name = PathOf("model.mdl");
    FileStream in;
    ASSERT_TRUE(in.Open(name, VeskStream::kRead));
    MemoryStream whole;
    ASSERT_TRUE(whole.OpenFile(name, VeskStream::kRead));
    EXPECT_EQ(whole.Size(), 14u);
}

TEST_F(FileStreamTest, MissingFilesGoThroughLocateFile) {
    WriteWholeFile(folder / "found.mdl", "[FIGUREFILE]\r\n");
    String missing = PathOf("gone.mdl");
    FileStream in;
    EXPECT_FALSE(in.Open(missing, VeskStream::kRead));
    EXPECT_TRUE(in.IsFailed());
    // The failed open asked for the file exactly once.
    EXPECT_EQ(host->FileDialogs().size(), 1u);
    MemoryStream whole;
    EXPECT_FALSE(whole.OpenFile(missing, VeskStream::kRead));
    EXPECT_TRUE(whole.IsFailed());

    String other = PathOf("other.mdl");
    // With an answer ready, the open succeeds, clears the earlier failure and puts the path that
    // was chosen into the name passed in. Callers see their String change.
    host->ScriptFileDialogAnswer((folder / "found.mdl").string());
    ASSERT_TRUE(in.Open(other, VeskStream::kRead));
    EXPECT_FALSE(in.IsFailed());
    EXPECT_STREQ(other.Text(), (folder / "found.mdl").string().c_str());

    String folderName = folder.Path().string().c_str();
    // A folder exists under its name but cannot be opened as a file.
    EXPECT_FALSE(in.Open(folderName, VeskStream::kRead));
    EXPECT_FALSE(whole.OpenFile(folderName, VeskStream::kRead));
}

TEST_F(FileStreamTest, AFileIsReplacedOnlyWhenItsWritingSucceeds) {
    String name = FileWith("keep.prj", "old");
    {
        FileStream out;
        ASSERT_TRUE(out.Open(name, 0));
        out.WriteString("new");
        // While the stream is open the target keeps its old content; the new text takes its place
        // only when the stream ends. Discard gives up the new text.
        EXPECT_EQ(ReadWholeFile(folder / "keep.prj"), "old");
        out.Discard();
    }
    EXPECT_EQ(ReadWholeFile(folder / "keep.prj"), "old");
    {
        // No Close here: the end of the stream alone has to put the new file in place.
        FileStream out;
        ASSERT_TRUE(out.Open(name, 0));
        out.WriteString("new");
    }
    EXPECT_EQ(ReadWholeFile(folder / "keep.prj"), "new");
    // Only keep.prj may be left in the folder, so neither the discarded save nor the finished one
    // leaves another file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    // Appending adds to the content already there: "new" and "er" make "newer".
    FileStream append;
    ASSERT_TRUE(append.Open(name, VeskStream::kAppend));
    append.WriteString("er");
    append.Close();
    EXPECT_EQ(ReadWholeFile(folder / "keep.prj"), "newer");

    String nowhere = PathOf("no/such/folder/x.prj");
    FileStream lost;
    EXPECT_FALSE(lost.Open(nowhere, 0));
    EXPECT_TRUE(lost.IsFailed());
}

TEST_F(FileStreamTest, AFailedWriteIsReported) {
    // On Linux this device can be opened, but writes to it fail as on a full disk.
    String full = "/dev/full";
    FileStream out;
    ASSERT_TRUE(out.Open(full, VeskStream::kAppend));
    out.WriteString("data");
    out.Close();
    EXPECT_TRUE(out.IsFailed());

    // The same stream saving another file afterwards is judged by that save alone.
    ASSERT_TRUE(out.Open(full, VeskStream::kAppend));
    out.WriteString("data");
    // The failure has to show after a Flush as well, before the stream is closed.
    out.Flush();
    EXPECT_TRUE(out.IsFailed());
    out.Close();
    String name = FileWith("after.prj", "old");
    ASSERT_TRUE(out.Open(name, 0));
    out.WriteString("new");
    out.Close();
    EXPECT_FALSE(out.IsFailed());
    EXPECT_EQ(ReadWholeFile(name.CStr()), "new");
}

// Counting from 1000 keeps the numbers at four digits, so each line has 12 bytes as long as count
// is at most 9000.
std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Count=" + std::to_string(1000 + i) + "\r\n";
    return text;
}

TEST_F(FileStreamTest, LoadingProgressAdvancesByTwentieths) {
    host->SetHasMainFrame(true);
    String name = FileWith("big.mdl", NumberedLines(100));
    {
        MemoryStream whole;
        ASSERT_TRUE(whole.OpenFile(name, VeskStream::kRead));
        EXPECT_TRUE(host->IsProgressActive());
        EXPECT_EQ(host->StatusTexts(), std::vector<std::string>{"Loading [big.mdl]"});
        MemoryStream line;
        // Half of the 100 lines is 600 of 1200 bytes, which makes 10 of the 20 steps.
        for (int i = 0; i < 50; ++i)
            whole.GetLine(line);
        EXPECT_EQ(host->ProgressSteps(), 10);
        {
            // A nested load while the display is shown neither begins nor ends one.
            FileStream nested;
            ASSERT_TRUE(nested.Open(name, VeskStream::kRead));
            while (nested.GetLine(line)) {
            }
        }
        EXPECT_TRUE(host->IsProgressActive());
        // The nested stream read the whole file, yet the steps still belong to the outer load
        // alone.
        EXPECT_EQ(host->ProgressSteps(), 10);
        while (whole.GetLine(line)) {
        }
        EXPECT_EQ(host->ProgressSteps(), 20);
    }
    // The display ends with the stream that began it, not when its last line is read.
    EXPECT_FALSE(host->IsProgressActive());
    EXPECT_EQ(host->StatusTexts().size(), 1u);
}

TEST_F(FileStreamTest, SmallFilesStepAtEveryReadUntilFull) {
    host->SetHasMainFrame(true);
    String name = FileWith("small.mdl", "a\r\nb\r\nc\r\n");
    FileStream in;
    ASSERT_TRUE(in.Open(name, VeskStream::kRead));
    MemoryStream line;
    while (in.GetLine(line)) {
    }
    // Nine bytes are too few for twenty steps, so each of the three lines read counts as one. The
    // last GetLine, which finds nothing, adds none.
    EXPECT_EQ(host->ProgressSteps(), 3);
}

TEST_F(FileStreamTest, NoProgressWithoutTheMainFrame) {
    String name = FileWith("quiet.mdl", NumberedLines(10));
    // SetHasMainFrame is not called here, so the load runs without beginning a display or setting
    // a status text.
    MemoryStream whole;
    ASSERT_TRUE(whole.OpenFile(name, VeskStream::kRead));
    EXPECT_FALSE(host->IsProgressActive());
    EXPECT_TRUE(host->StatusTexts().empty());
}

} // namespace
