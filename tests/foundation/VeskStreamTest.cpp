// The typed values of the tagged stream in both encodings, keyword searches, the ICON section
// and the readers' behaviour on truncated data, all over memory streams.
#include "StreamText.h"
#include "foundation/IconImage.h"
#include "foundation/Matrix.h"
#include "foundation/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace std::string_literals;

// A stream holding `bytes`, open for reading in the given encoding.
void Fill(MemoryStream& stream, const std::string& bytes, std::uint32_t encoding = 0) {
    // The size is passed along with the pointer, so zero bytes inside a binary test string are
    // kept as data instead of ending it.
    stream.SetText(bytes.data(), bytes.size(), VeskStream::kRead | encoding);
    // Puts the stream on the first byte, so the caller's first read starts there. Tests that call
    // Fill again on the same stream rely on this as well.
    stream.Seek(0, VeskStream::kFromStart);
}

// Twelve little-endian floats: 1 to 11, then 1e6.
std::string MatrixBytes() {
    std::string bytes;
    const float values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1e6f};
    for (float value : values) {
        // The bits are taken from the float by memcpy and then cut up by shifts, low byte first,
        // so the result is little-endian whatever the byte order of the machine. The value 1 has
        // the bits 0x3F800000 and gives 00 00 80 3F.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(bits >> (8 * i)));
    }
    return bytes;
}

// One row of the round-trip table: `write` puts a value into a stream, `text` and `binary` are the
// exact bytes it must leave in each encoding, and `readBack` reads them again and checks the
// value. The same `readBack` serves both encodings. The expected bytes are std::string because
// many of them contain zeros.
struct TypedCase {
    const char* name;
    std::function<void(VeskStream&)> write;
    std::string text;
    std::string binary;
    std::function<void(VeskStream&)> readBack;
};

// An expected value that contains a zero byte needs the `s` suffix. Without it the literal would
// be taken as a C string and end at the first zero, so "\x00" would compare as empty. The
// variables in the readers start at something other than the expected value, so a read that stores
// nothing is noticed.
const TypedCase kTypedCases[] = {
    {"UChar", [](VeskStream& s) { s.WriteUChar(200); }, "200", "\xC8",
     [](VeskStream& s) {
         std::uint8_t v = 0;
         s.ReadUChar(v);
         EXPECT_EQ(v, 200);
     }},
    {"Short", [](VeskStream& s) { s.WriteShort(-1234); }, "-1234", "\x2E\xFB",
     [](VeskStream& s) {
         // -1234 is 0xFB2E in sixteen bits, hence 2E FB with the low byte first.
         std::int16_t v = 0;
         s.ReadShort(v);
         EXPECT_EQ(v, -1234);
     }},
    {"UShort", [](VeskStream& s) { s.WriteUShort(65535); }, "65535", "\xFF\xFF",
     [](VeskStream& s) {
         std::uint16_t v = 0;
         s.ReadUShort(v);
         EXPECT_EQ(v, 65535);
     }},
    {"Long", [](VeskStream& s) { s.WriteLong(-2); }, "-2", "\xFE\xFF\xFF\xFF",
     [](VeskStream& s) {
         std::int32_t v = 0;
         s.ReadLong(v);
         EXPECT_EQ(v, -2);
     }},
    {"ULong", [](VeskStream& s) { s.WriteULong(4000000000u); }, "4000000000", "\x00\x28\x6B\xEE"s,
     [](VeskStream& s) {
         // 4000000000 is 0xEE6B2800 and lies above the largest signed 32-bit number, so this row
         // fails if the value passes through a signed conversion that clamps.
         std::uint32_t v = 0;
         s.ReadULong(v);
         EXPECT_EQ(v, 4000000000u);
     }},
    {"Int", [](VeskStream& s) { s.WriteInt(7); }, "7", "\x07\x00\x00\x00"s,
     [](VeskStream& s) {
         std::int32_t v = 0;
         s.ReadInt(v);
         EXPECT_EQ(v, 7);
     }},
    {"Float", [](VeskStream& s) { s.WriteFloat(0.5f); }, "0.5", "\x00\x00\x00\x3F"s,
     [](VeskStream& s) {
         float v = 0;
         s.ReadFloat(v);
         EXPECT_EQ(v, 0.5f);
     }},
    {"FloatWithExponent", [](VeskStream& s) { s.WriteFloat(-1e-5f); }, "-1e-005",
     "\xAC\xC5\x27\xB7",
     [](VeskStream& s) {
         // The text form has a three-digit exponent, and reading it must give exactly the float
         // that was written, since the comparison allows no tolerance.
         float v = 0;
         s.ReadFloat(v);
         EXPECT_EQ(v, -1e-5f);
     }},
    {"BoolTrue", [](VeskStream& s) { s.WriteBool(true); }, "TRUE", "\x01",
     [](VeskStream& s) {
         bool v = false;
         s.ReadBool(v);
         EXPECT_TRUE(v);
     }},
    {"BoolFalse", [](VeskStream& s) { s.WriteBool(false); }, "FALSE", "\x00"s,
     [](VeskStream& s) {
         // Starts as true, the opposite of the expected value, because false would also be the
         // result of a read that did nothing.
         bool v = true;
         s.ReadBool(v);
         EXPECT_FALSE(v);
     }},
    {"String", [](VeskStream& s) { s.WriteString("Bone"); }, "Bone", "Bone",
     [](VeskStream& s) {
         // A string has the same bytes in both encodings, with neither a length in front nor a
         // terminator behind. Here it is the end of the data that ends it.
         String v;
         s.ReadString(v);
         EXPECT_STREQ(v.Text(), "Bone");
     }},
    {"Char", [](VeskStream& s) { s.WriteChar('x'); }, "x", "x",
     [](VeskStream& s) {
         char v = 0;
         s.Read(&v, 1);
         EXPECT_EQ(v, 'x');
     }},
    {"Float3", [](VeskStream& s) { s.WriteFloat3(1.0f, 0.5f, -2.0f); }, "1 0.5 -2",
     "\x00\x00\x80\x3F\x00\x00\x00\x3F\x00\x00\x00\xC0"s,
     [](VeskStream& s) {
         // The three numbers are separated by single spaces in text and lie back to back in
         // binary, twelve bytes in all. The Vec3 row expects the same bytes, so the two writers
         // are interchangeable in a file.
         float x = 0, y = 0, z = 0;
         s.ReadFloat3(x, y, z);
         EXPECT_EQ(x, 1.0f);
         EXPECT_EQ(y, 0.5f);
         EXPECT_EQ(z, -2.0f);
     }},
    {"Vec3", [](VeskStream& s) { s.WriteVec3(Vec3(1.0f, 0.5f, -2.0f)); }, "1 0.5 -2",
     "\x00\x00\x80\x3F\x00\x00\x00\x3F\x00\x00\x00\xC0"s,
     [](VeskStream& s) {
         Vec3 v(9, 9, 9);
         s.ReadVec3(v);
         EXPECT_TRUE(v.Equals(Vec3(1.0f, 0.5f, -2.0f)));
     }},
    {"Vec4", [](VeskStream& s) { s.WriteVec4(Vec4(0, 1, 0, 2.5f)); }, "0 1 0 2.5",
     "\x00\x00\x00\x00\x00\x00\x80\x3F\x00\x00\x00\x00\x00\x00\x20\x40"s,
     [](VeskStream& s) {
         Vec4 v(9, 9, 9, 9);
         s.ReadVec4(v);
         EXPECT_EQ(v.x, 0.0f);
         EXPECT_EQ(v.y, 1.0f);
         EXPECT_EQ(v.z, 0.0f);
         EXPECT_EQ(v.w, 2.5f);
     }},
    {"Matrix34",
     [](VeskStream& s) {
         // The rows are written one after the other, each as x, y, z, w. The last element, 1e6,
         // shows the exponent form inside a longer list.
         s.WriteMatrix34(Matrix34(Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8), Vec4(9, 10, 11, 1e6f)));
     },
     "1 2 3 4 5 6 7 8 9 10 11 1e+006", MatrixBytes(),
     [](VeskStream& s) {
         Matrix34 m(Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 0));
         s.ReadMatrix34(m);
         const float expected[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1e6f};
         for (int i = 0; i < 12; ++i) {
             // Element i is component i % 4 of row i / 4. For i = 6 that is row 1, component z,
             // which must be 7.
             const Vec4& row = m.row[i / 4];
             const float values[4] = {row.x, row.y, row.z, row.w};
             EXPECT_EQ(values[i % 4], expected[i]) << i;
         }
     }},
    {"Bytes4",
     [](VeskStream& s) {
         // In text the four bytes are decimal numbers and not characters; 255 shows that they are
         // treated as unsigned.
         s.WriteBytes4({1, 2, 3, 255});
     },
     "1 2 3 255", "\x01\x02\x03\xFF",
     [](VeskStream& s) {
         std::array<std::uint8_t, 4> v{};
         s.ReadBytes4(v);
         EXPECT_EQ(v, (std::array<std::uint8_t, 4>{1, 2, 3, 255}));
     }},
    {"ULong4",
     [](VeskStream& s) {
         // 70000 is 0x00011170 and needs more than sixteen bits, and 4294967295 is the largest
         // unsigned 32-bit value, so a narrower or signed path would show up here.
         s.WriteULong4({1, 2, 70000, 4294967295u});
     },
     "1 2 70000 4294967295", "\x01\x00\x00\x00\x02\x00\x00\x00\x70\x11\x01\x00\xFF\xFF\xFF\xFF"s,
     [](VeskStream& s) {
         std::array<std::uint32_t, 4> v{};
         s.ReadULong4(v);
         EXPECT_EQ(v, (std::array<std::uint32_t, 4>{1, 2, 70000, 4294967295u}));
     }},
    {"FrameRange", [](VeskStream& s) { s.WriteFrameRange(1.0f, 30.0f); }, "1 30",
     "\x00\x00\x80\x3F\x00\x00\xF0\x41"s,
     [](VeskStream& s) {
         float start = 0, end = 0;
         s.ReadFrameRange(start, end);
         EXPECT_EQ(start, 1.0f);
         EXPECT_EQ(end, 30.0f);
     }},
    {"ImageSequence",
     [](VeskStream& s) {
         // Six signed 32-bit values make 24 bytes in binary. The trailing -2 checks that the sign
         // survives.
         s.WriteImageSequence({0, 1, 30, 1, 0, -2});
     },
     "0 1 30 1 0 -2",
     "\x00\x00\x00\x00\x01\x00\x00\x00\x1E\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00"
     "\xFE\xFF\xFF\xFF"s,
     [](VeskStream& s) {
         std::array<std::int32_t, 6> v{};
         s.ReadImageSequence(v);
         EXPECT_EQ(v, (std::array<std::int32_t, 6>{0, 1, 30, 1, 0, -2}));
     }},
    {"Header", [](VeskStream& s) { s.WriteHeader(Header(1350)); }, "[PROJECT]", "\x46\x05\x00\x00"s,
     [](VeskStream& s) {
         // Text holds just the name and binary just the id (1350 is 0x0546), so each reader has to
         // look up the half that was not written. Checking both fields tests the lookup in both
         // directions.
         Header h;
         s.ReadHeader(h);
         EXPECT_EQ(h.id, 1350);
         EXPECT_STREQ(h.name.Text(), "PROJECT");
     }},
    {"UnknownHeader", [](VeskStream& s) { s.WriteHeader(Header(9999)); }, "[HeaderNotFound:9999]",
     "\x0F\x27\x00\x00"s,
     [](VeskStream& s) {
         // An id without a name is written in text with the number inside a made-up name. Just the
         // name is compared, because a text reader finds no id for such a name and gives -1, as
         // the HeaderLines test shows for an unknown section.
         Header h;
         s.ReadHeader(h);
         EXPECT_STREQ(h.name.Text(), "HeaderNotFound:9999");
     }},
    {"Label", [](VeskStream& s) { s.WriteLabel(Label(21)); }, "Expanded=", "\x15\x00\x00\x00"s,
     [](VeskStream& s) {
         // The equals sign belongs to the label in text and is consumed with it: the name comes
         // back without it. In binary the id 21 (0x15) stands alone.
         Label l;
         s.ReadLabel(l);
         EXPECT_EQ(l.id, 21);
         EXPECT_STREQ(l.name.Text(), "Expanded");
     }},
    {"UnknownLabel", [](VeskStream& s) { s.WriteLabel(Label(-5)); },
     "LabelNotFound:-5=", "\xFB\xFF\xFF\xFF",
     [](VeskStream& s) {
         Label l;
         s.ReadLabel(l);
         EXPECT_STREQ(l.name.Text(), "LabelNotFound:-5");
     }},
    {"Space", [](VeskStream& s) { s.WriteSpace(); }, " ", "", [](VeskStream&) {}},
    {"Newline", [](VeskStream& s) { s.WriteNewline(); }, "\r\n", "", [](VeskStream&) {}},
    {"LineEnd", [](VeskStream& s) { s.WriteLineEnd(); }, "\r\n", "\r\n",
     [](VeskStream& s) {
         // Unlike WriteNewline, WriteLineEnd also writes its two bytes in binary. Three bytes are
         // asked for to show that there are just two; the third stays zero and terminates the
         // array for the string comparison. The short read must not mark the stream as failed,
         // which the loop below checks.
         char bytes[3] = {};
         EXPECT_EQ(s.Read(bytes, 3), 2u);
         EXPECT_STREQ(bytes, "\r\n");
     }},
};

TEST(VeskStream, TypedValuesInBothEncodings) {
    for (const TypedCase& c : kTypedCases) {
        // Encoding 0 is text, so the flag also serves as the condition that picks the expected
        // bytes.
        for (std::uint32_t encoding : {0u, VeskStream::kBinary}) {
            SCOPED_TRACE(std::string(c.name) + (encoding ? " binary" : " text"));
            MemoryStream stream;
            stream.Open(encoding);
            c.write(stream);
            EXPECT_EQ(TextOf(stream), encoding ? c.binary : c.text);
            // Opening for reading must keep what was written and start at its beginning, since
            // `readBack` gets the stream without any seek.
            stream.Open(VeskStream::kRead | encoding);
            c.readBack(stream);
            EXPECT_FALSE(stream.IsFailed());
            // Checked in binary alone: the Space and Newline rows write bytes in text that their
            // empty readers leave behind, while in binary they write nothing.
            if (encoding) {
                EXPECT_EQ(stream.BytesLeft(), 0);
            }
        }
    }
}

// Whole lines as a project file has them. In binary the names and the equals sign go, but the line
// ends stay, because WriteLineEnd writes them in both encodings.
TEST(VeskStream, ProjectLinesInBothEncodings) {
    for (std::uint32_t encoding : {0u, VeskStream::kBinary}) {
        MemoryStream stream;
        stream.Open(encoding);
        stream.WriteHeader(Header(1350)).WriteLineEnd();
        stream.WriteLabel(Label(21)).WriteBool(true).WriteLineEnd();
        EXPECT_EQ(TextOf(stream), encoding ? "\x46\x05\x00\x00\r\n\x15\x00\x00\x00\x01\r\n"s
                                           : "[PROJECT]\r\nExpanded=TRUE\r\n"s);
    }
}

// Six significant digits, with an exponent of at least three digits. 1234567 becomes 1.23457e+006,
// and 1e6 also takes the exponent form because it would need seven digits before the point. No
// Open call is needed: a new stream takes text.
TEST(VeskStream, FloatsAreRoundedToSixDigits) {
    MemoryStream stream;
    stream.WriteFloat(1234567.0f).WriteSpace().WriteFloat(3.14159265f).WriteSpace();
    stream.WriteFloat(1e6f).WriteSpace().WriteFloat(1.0e-5f);
    EXPECT_EQ(TextOf(stream), "1.23457e+006 3.14159 1e+006 1e-005");
}

TEST(VeskStream, TextNumbersReadAsTheRuntimeConversionGives) {
    MemoryStream line;
    Fill(line, "300 70000 -1 12abc x 1e+06 2.5e-005");
    std::uint8_t small = 0;
    std::int16_t shortValue = 0;
    std::uint32_t unsignedValue = 0;
    std::int32_t withTail = 0, notANumber = 5;
    float twoDigitExponent = 0, threeDigitExponent = 0;
    // Each read takes one whole word, including a tail that is not part of the number. If "abc"
    // were left behind after 12, the following reads would shift by one word and the floats below
    // would be wrong.
    line.ReadUChar(small).ReadShort(shortValue).ReadULong(unsignedValue).ReadInt(withTail);
    line.ReadInt(notANumber).ReadFloat(twoDigitExponent).ReadFloat(threeDigitExponent);
    // Numbers too large for their type wrap around: 300 - 256 = 44, and 70000 - 65536 = 4464 on
    // the next line. In the same way -1 read as unsigned gives 4294967295.
    EXPECT_EQ(small, 44);
    EXPECT_EQ(shortValue, 4464);
    EXPECT_EQ(unsignedValue, 4294967295u);
    EXPECT_EQ(withTail, 12);
    EXPECT_EQ(notANumber, 0);
    EXPECT_EQ(twoDigitExponent, 1e6f);
    EXPECT_EQ(threeDigitExponent, 2.5e-5f);
    // Malformed words are not failures. A failure is reported when data is missing, as
    // ValuesMissingFromTheDataReadAsZeroAndFail shows.
    EXPECT_FALSE(line.IsFailed());
}

// True is "on", "true" or "1", here in several mixes of upper and lower case. Other words read as
// false, among them "yes" and the nonzero number "2".
TEST(VeskStream, BoolWords) {
    struct Case {
        const char* word;
        bool value;
    } cases[] = {{"on", true},     {"ON", true}, {"True", true}, {"TRUE", true}, {"1", true},
                 {"FALSE", false}, {"0", false}, {"yes", false}, {"2", false},   {"OFF", false}};
    for (const Case& c : cases) {
        MemoryStream line;
        Fill(line, c.word);
        // Starts as the opposite of the expected value, so the reader has to store a result in
        // both directions.
        bool value = !c.value;
        line.ReadBool(value);
        EXPECT_EQ(value, c.value) << c.word;
    }
}

TEST(VeskStream, LabelLinesOnALineStream) {
    struct Case {
        const char* line;
        std::int32_t id;
        const char* name;
        const char* rest;
    } cases[] = {
        {"Name=Bone 1", 7, "Name", "Bone 1"},
        {"Nonsense=3", -1, "Nonsense", "3"},
        {"Name =x", -1, "Name ", "x"},
        {"Scale=", 28, "Scale", nullptr},
    };
    // The name is everything before the equals sign, spaces included, so "Name " is not the known
    // label "Name" and gets the id -1. The text of an unknown name is still returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryStream line;
        Fill(line, c.line);
        EXPECT_TRUE(line.HasLabel());
        Label label;
        line.ReadLabel(label);
        EXPECT_EQ(label.id, c.id);
        EXPECT_STREQ(label.name.Text(), c.name);
        String rest("untouched");
        // After "Scale=" nothing is left: ReadLine returns false and leaves its argument as it
        // was, which the preset "untouched" makes visible.
        EXPECT_EQ(line.ReadLine(rest), c.rest != nullptr);
        EXPECT_STREQ(rest.Text(), c.rest ? c.rest : "untouched");
    }
}

// A value is expected directly after the equals sign. The space in "Count= 5" ends it before it
// has any digits, so the count is 0, and this is not reported as a failure because data was there.
TEST(VeskStream, SpaceAfterTheEqualsSignReadsAsZero) {
    MemoryStream line;
    Fill(line, "Count= 5");
    Label label;
    std::int32_t count = -1;
    line.ReadLabel(label).ReadInt(count);
    EXPECT_EQ(label.id, 9);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(line.IsFailed());
}

TEST(VeskStream, HeaderLines) {
    struct Case {
        const char* line;
        std::int32_t id;
        const char* name;
    } cases[] = {{"[ENDPROJECT]", 1351, "ENDPROJECT"},
                 {"[wave]", 1540, "wave"},
                 {"[NOSUCHSECTION]", -1, "NOSUCHSECTION"},
                 {"[]", -1, ""}};
    // Names are looked up regardless of case, yet returned as they were spelled: "[wave]" gives
    // 1540 and "wave". Empty brackets still count as a header line, with the id -1.
    for (const Case& c : cases) {
        MemoryStream line;
        Fill(line, c.line);
        EXPECT_TRUE(line.AtHeader()) << c.line;
        Header header;
        line.ReadHeader(header);
        EXPECT_EQ(header.id, c.id) << c.line;
        EXPECT_STREQ(header.name.Text(), c.name) << c.line;
    }
}

// Truncated data must not look like real values: the reader yields 0 and says so.
TEST(VeskStream, ValuesMissingFromTheDataReadAsZeroAndFail) {
    MemoryStream line;
    Fill(line, "Position=1 2");
    Label label;
    float x = 9, y = 9, z = 9;
    // The line has two of the three numbers. Those present are kept and the third becomes 0, so a
    // caller has to ask IsFailed to tell this from a real zero.
    line.ReadLabel(label).ReadFloat3(x, y, z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_TRUE(line.IsFailed());
    // The failed state is cleared here so that the next check proves a failure of its own.
    line.ClearFailed();

    std::int32_t number = 9;
    bool flag = true;
    String word("kept");
    // The stream is at its end, so each read has to replace the old value with its empty form: 0,
    // false, "" and the id -1. ReadString thus differs from ReadLine, which leaves its argument
    // alone when nothing is left.
    line.ReadInt(number).ReadBool(flag).ReadString(word).ReadLabel(label);
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(flag);
    EXPECT_STREQ(word.Text(), "");
    EXPECT_EQ(label.id, -1);
    EXPECT_TRUE(line.IsFailed());

    MemoryStream binary;
    // Two of the four bytes of a number. Put together they would give 513, which looks like a real
    // value; the reader must give 0 instead.
    Fill(binary, "\x01\x02"s, VeskStream::kBinary);
    std::int32_t wide = 9;
    binary.ReadLong(wide);
    EXPECT_EQ(wide, 0);
    EXPECT_TRUE(binary.IsFailed());
    binary.ClearFailed();
    Header header;
    binary.ReadHeader(header);
    EXPECT_EQ(header.id, -1);
    EXPECT_TRUE(binary.IsFailed());
}

// CountFits takes a count of items and the bytes each one needs, and compares them with what is
// left after the current position. With 100 bytes, 25 items of 4 fit, while 26 would need 104.
TEST(VeskStream, CountsAreCheckedAgainstTheDataLeft) {
    MemoryStream stream;
    Fill(stream, std::string(100, '1'));
    EXPECT_TRUE(stream.CountFits(100, 1));
    EXPECT_FALSE(stream.CountFits(101, 1));
    EXPECT_TRUE(stream.CountFits(25, 4));
    EXPECT_FALSE(stream.CountFits(26, 4));
    EXPECT_FALSE(stream.CountFits(-1, 1));
    // Negative and huge counts, as a damaged file may hold them, have to be refused before a
    // caller reserves memory or loops by them.
    EXPECT_FALSE(stream.CountFits(INT64_MAX, 1));
    stream.Seek(90, VeskStream::kFromStart);
    EXPECT_TRUE(stream.CountFits(10, 1));
    EXPECT_FALSE(stream.CountFits(11, 1));
}

TEST(VeskStream, SeekKeywordStopsJustPastTheMatchingLine) {
    const std::string model = "[MESH]\r\nVersion=1\r\n1 2 3\r\n[ENDMESH]\r\nAfter=1\r\n";
    MemoryStream stream;
    Fill(stream, model);
    EXPECT_TRUE(stream.SeekKeyword(203));
    // The matching line is consumed with its line end, so the next read gives the line after it.
    String next;
    EXPECT_TRUE(stream.ReadLine(next));
    EXPECT_STREQ(next.Text(), "After=1");
    // The search runs forward from the current position. The one matching line is already behind
    // it, so a second search finds nothing.
    EXPECT_FALSE(stream.SeekKeyword(203));

    // 460 is both a label and a header: whichever comes first matches.
    for (const char* text : {"[X]\r\nDefaultValue=1\r\n[LIGHTSKELETALCHANNEL]\r\nRest\r\n",
                             "[X]\r\n[LIGHTSKELETALCHANNEL]\r\nRest\r\nDefaultValue=1\r\n"}) {
        Fill(stream, text);
        EXPECT_TRUE(stream.SeekKeyword(460));
        EXPECT_TRUE(stream.ReadLine(next));
        // "[X]\r\n" has five characters, so text[5] is the first character of the second line: 'D'
        // when the label comes first, '[' when the header does.
        EXPECT_STREQ(next.Text(), text[5] == 'D' ? "[LIGHTSKELETALCHANNEL]" : "Rest");
    }
}

TEST(VeskStream, SkipToEndFindsClosingHeadersByName) {
    const std::string file = "[WAVE]\r\nA=1\r\n[NOISE]\r\n[ENDNOISE]\r\n[endwave]\r\nNext=1\r\n"
                             "[MYSECTION]\r\nB=2\r\n[ENDMYSECTION]\r\nLast=3\r\n";
    MemoryStream stream;
    Fill(stream, file);
    MemoryStream line;
    Header header;
    // The opening header is taken from the main stream by GetLine and decoded on the separate line
    // stream. The main stream is then just past that line, where SkipToEnd has to start.
    ASSERT_TRUE(stream.GetLine(line));
    line.ReadHeader(header);
    // The closing line is the header's name with END in front, compared without regard to case.
    // The inner [ENDNOISE] is passed over and [endwave] matches.
    EXPECT_TRUE(stream.SkipToEnd(header));
    String next;
    stream.ReadLine(next);
    EXPECT_STREQ(next.Text(), "Next=1");

    ASSERT_TRUE(stream.GetLine(line));
    line.ReadHeader(header);
    // The section has no known id, so its end can be found by its name alone.
    EXPECT_EQ(header.id, -1);
    EXPECT_TRUE(stream.SkipToEnd(header));
    stream.ReadLine(next);
    EXPECT_STREQ(next.Text(), "Last=3");
}

TEST(VeskStream, SkipToEndWithoutClosingHeaderGoesBack) {
    MemoryStream stream;
    Fill(stream, "[WAVE]\r\nA=1\r\n[ENDNOISE]\r\n");
    MemoryStream line;
    Header header;
    stream.GetLine(line);
    line.ReadHeader(header);
    // The position after the header line and not the start of the data: a failed search must
    // return here, so that the caller can go on reading the section's contents.
    std::int64_t start = stream.Tell();
    EXPECT_FALSE(stream.SkipToEnd(header));
    EXPECT_EQ(stream.Tell(), start);

    MemoryStream binary;
    // A four-byte id followed by text that looks like a closing header. In binary the search fails
    // even so and leaves the position at 4, just behind the id.
    Fill(binary, "\x30\x06\x00\x00[ENDWAVE]\r\n"s, VeskStream::kBinary);
    binary.ReadHeader(header);
    EXPECT_FALSE(binary.SkipToEnd(header));
    EXPECT_EQ(binary.Tell(), 4);
}

IconImage PatternIcon() {
    IconImage icon;
    // Steps of 7 modulo 256 give neighbouring bytes different values, so no pixel of the pattern
    // is black by chance and the mask depends on the pixels blackened below alone.
    for (int i = 0; i < static_cast<int>(sizeof icon.colors); ++i)
        icon.colors[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Pure black pixels: the first of row 0, and all of row 31.
    icon.colors[0] = icon.colors[1] = icon.colors[2] = 0;
    for (int i = 0; i < IconImage::kColorRowBytes; ++i)
        icon.colors[31 * IconImage::kColorRowBytes + i] = 0;
    return icon;
}

TEST(VeskStream, IconSectionInText) {
    IconImage icon = PatternIcon();
    MemoryStream stream;
    stream.WriteIcon(icon);
    std::string text = TextOf(stream);
    ASSERT_EQ(text.size(), 8 + 32 * 194 + 11u);
    EXPECT_EQ(text.substr(0, 8), "[ICON]\r\n");
    // The first pixel was made black; the second has the bytes 3 * 7 + 1 = 22, 29 and 36, which
    // are 16, 1d and 24 in hex.
    EXPECT_EQ(text.substr(8, 12), "000000161d24");
    EXPECT_EQ(text.substr(8 + 192, 2), "\r\n");
    EXPECT_EQ(text.substr(text.size() - 11), "[ENDICON]\r\n");
    // The digits are written in lower case. The search covers just the pixel rows, because the two
    // headers contain capitals.
    EXPECT_EQ(text.substr(8, 32 * 194).find_first_of("ABCDEF"), std::string::npos);

    stream.Open(VeskStream::kRead);
    MemoryStream line;
    // ReadIcon starts at the first pixel row, so the [ICON] line has to be taken off beforehand.
    stream.GetLine(line);
    IconImage read;
    stream.ReadIcon(read);
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_EQ(0, std::memcmp(read.colors, icon.colors, sizeof icon.colors));
    // The text holds no mask; the reader derives it from the colours, with a bit set for each
    // black pixel. The leftmost pixel is the highest bit, so one black pixel at the start of row 0
    // gives 0x80.
    EXPECT_EQ(read.mask[0], 0x80);
    EXPECT_EQ(read.mask[1], 0x00);
    for (int i = 31 * IconImage::kMaskRowBytes; i < 32 * IconImage::kMaskRowBytes; ++i)
        EXPECT_EQ(read.mask[i], 0xFF);
    Header end;
    // With all 32 rows present, ReadIcon stops before the closing header, and the caller reads
    // that itself.
    stream.GetLine(line);
    line.ReadHeader(end);
    EXPECT_EQ(end.id, 27);
}

TEST(VeskStream, IconSectionInBinary) {
    IconImage icon = PatternIcon();
    MemoryStream stream;
    stream.Open(VeskStream::kBinary);
    stream.WriteIcon(icon);
    std::string bytes = TextOf(stream);
    // The headers shrink to four-byte ids, and the 6144 bytes between them equal 32 * 192, the
    // text's pixel rows without their line ends.
    ASSERT_EQ(bytes.size(), 4 + 6144 + 4u);
    EXPECT_EQ(bytes.substr(0, 4), "\x1A\x00\x00\x00"s);
    EXPECT_EQ(bytes.substr(4 + 6144), "\x1B\x00\x00\x00"s);

    stream.Open(VeskStream::kRead | VeskStream::kBinary);
    Header header;
    IconImage read;
    // The same variable takes both headers, so the check below sees the closing one. That id comes
    // out right just if ReadIcon consumed exactly the bytes of the pixels.
    stream.ReadHeader(header).ReadIcon(read).ReadHeader(header);
    EXPECT_EQ(header.id, 27);
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_EQ(0, std::memcmp(read.colors, icon.colors, sizeof icon.colors));
    // Builds the mask from the source colours for comparison, after the stream has been written
    // and read.
    icon.BuildMask();
    EXPECT_EQ(0, std::memcmp(read.mask, icon.mask, sizeof read.mask));
}

TEST(VeskStream, ShortIconRowsAndSectionsGiveBlack) {
    // The first row is cut to 100 digits: 96 of them make sixteen pixels and four are left over.
    // The second row is complete, and the other thirty are missing.
    std::string rows = std::string(100, 'f') + "\r\n" + std::string(192, '8') + "\r\n";
    MemoryStream stream;
    Fill(stream, rows + "[ENDICON]\r\nNext=1\r\n");
    IconImage icon;
    // Filled with a value that is neither black nor in the data, so the black checked below must
    // have been stored by the reader.
    std::memset(icon.colors, 0x55, sizeof icon.colors);
    stream.ReadIcon(icon);
    EXPECT_FALSE(stream.IsFailed());
    // Row 0: sixteen whole pixels, then black; the digits of a cut pixel are not used.
    EXPECT_EQ(icon.colors[15 * 3 + 2], 0xFF);
    EXPECT_EQ(icon.colors[16 * 3], 0x00);
    EXPECT_EQ(icon.colors[31 * 3 + 2], 0x00);
    // The first two mask bytes cover pixels 0 to 15, which are white. The third covers pixels 16
    // to 23, which were filled up with black.
    EXPECT_EQ(icon.mask[0], 0x00);
    EXPECT_EQ(icon.mask[1], 0x00);
    EXPECT_EQ(icon.mask[2], 0xFF);
    EXPECT_EQ(icon.colors[IconImage::kColorRowBytes], 0x88);
    // Rows after the section's end are black and transparent.
    EXPECT_EQ(icon.colors[2 * IconImage::kColorRowBytes], 0x00);
    EXPECT_EQ(icon.mask[2 * IconImage::kMaskRowBytes], 0xFF);
    String next;
    // When the section ends early, ReadIcon has consumed the [ENDICON] line in noticing it, so the
    // next line is the one after the section.
    stream.ReadLine(next);
    EXPECT_STREQ(next.Text(), "Next=1");

    // The same rows without a closing header: the data itself ends, and that is a failure, unlike
    // a short section that is properly closed.
    Fill(stream, rows);
    stream.ReadIcon(icon);
    EXPECT_TRUE(stream.IsFailed());
}

TEST(VeskStream, LongLinesAreReadWhole) {
    // If lines were cut after 255 characters, the rest of this one would begin with "[PROJECT]"
    // and pass for a header.
    std::string longLine = std::string(255, 'a') + "[PROJECT]";
    std::string labelLine = "Name=" + std::string(400, 'b');
    MemoryStream stream;
    Fill(stream, longLine + "\r\n" + labelLine + "\r\n[B]\r\n");
    MemoryStream line;
    ASSERT_TRUE(stream.GetLine(line));
    EXPECT_EQ(TextOf(line), longLine);
    EXPECT_FALSE(line.AtHeader());
    ASSERT_TRUE(stream.GetLine(line));
    Label label;
    String value;
    line.ReadLabel(label);
    line.ReadLine(value);
    EXPECT_EQ(value.GetLength(), 400);
    ASSERT_TRUE(stream.GetLine(line));
    EXPECT_TRUE(line.AtHeader());
    // The third line was the last one, so GetLine reports the end by returning false.
    EXPECT_FALSE(stream.GetLine(line));
}

} // namespace
