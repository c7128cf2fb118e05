// The image settings lines of image-map sections in both encodings.
#include "images/ImageSettings.h"
#include "foundation/MemoryStream.h"
#include "images/ImageBuffer.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// Round-trips one record's background colour, gamma and cache flag through a memory stream, once
// as text and once as binary. WriteImageSettings fills the stream, whose exact bytes are checked;
// then the same stream is reopened for reading and ParseImageSettings puts the values into a
// second record, one label at a time.
TEST(ImageSettingsTest, WrittenAndParsedInBothEncodings) {
    for (std::uint32_t encoding : {0u, VeskStream::kBinary}) {
        SCOPED_TRACE(encoding ? "binary" : "text");
        ImageBuffer image;
        image.backgroundColor = 0x00804020;
        image.gamma = 2.2f;
        image.flags &= ~kImageCache;
        MemoryStream stream;
        stream.Open(encoding);
        WriteImageSettings(image, stream);
        std::string written(stream.Data(), stream.Size());
        // The colour goes out low byte first, so 0x00804020 is 32 64 128 0 in text and 20 40 80 00
        // in binary.
        if (!encoding)
            EXPECT_EQ(written, "BackgroundColor=32 64 128 0\r\nGamma=2.2\r\nCache=FALSE\r\n");
        else
            EXPECT_EQ(written, "\x20\x03\0\0\x20\x40\x80\0\r\n"s
                               "\x22\x03\0\0\xCD\xCC\x0C\x40\r\n"s
                               "\x21\x03\0\0\x00\r\n"s);

        ImageBuffer read;
        stream.Open(encoding | VeskStream::kRead);
        // Text readers take a line at a time; binary readers read on and skip the line end.
        for (int i = 0; i < 3; ++i) {
            MemoryStream line;
            VeskStream* source = &stream;
            if (!encoding) {
                ASSERT_TRUE(stream.GetLine(line));
                source = &line;
            }
            Label label;
            source->ReadLabel(label);
            EXPECT_EQ(ParseImageSettings(read, *source, label.id), 0) << label.name.CStr();
            if (encoding)
                stream.Seek(2, VeskStream::kFromCurrent);
        }
        EXPECT_FALSE(stream.IsFailed());
        EXPECT_EQ(read.backgroundColor, 0x00804020u);
        EXPECT_EQ(read.gamma, 2.2f);
        EXPECT_FALSE(read.flags & kImageCache);
        // Label id 21 is none of the three settings, and the parser answers 1 instead of 0 for it.
        EXPECT_EQ(ParseImageSettings(read, stream, 21), 1);
    }
}
