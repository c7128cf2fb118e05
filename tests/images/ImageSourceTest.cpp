// The readers' input: a file handle and a memory block hand out the same bytes across refills,
// seeks and the end.
#include "images/ImageSource.h"
#include "foundation/FileAccess.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads 1000 bytes as the readers do: a byte, numbers, a long read across the buffer's end,
// a seek back, a skip, and reads at and past the end.
std::string Walk(ImageSource& in) {
    std::string seen;
    auto note = [&seen](bool ok, std::uint32_t value) {
        seen += (ok ? "+" : "-") + std::to_string(value) + " ";
    };
    std::uint8_t byte = 0;
    std::uint16_t word = 0;
    std::uint32_t value = 0;
    bool ok;
    ok = in.Size() == 1000;
    note(ok, 0);
    ok = in.ReadByte(byte);
    note(ok, byte);
    ok = in.ReadBig16(word);
    note(ok, word);
    ok = in.ReadBig32(value);
    note(ok, value);
    std::string middle(700, '\0');
    ok = in.Read(middle.data(), middle.size());
    note(ok, std::uint8_t(middle[699]));
    ok = in.Position() == 707;
    note(ok, 0);
    ok = in.Seek(3);
    note(ok, 0);
    ok = in.ReadByte(byte);
    note(ok, byte);
    ok = in.Skip(990);
    note(ok, 0);
    ok = in.ReadBig16(word);
    note(ok, word);
    ok = in.Position() == 996;
    note(ok, 0);
    ok = in.Read(&value, 4);
    note(ok, 0);
    ok = in.ReadByte(byte);
    note(ok, 0);
    ok = in.Seek(5000);
    note(ok, 0);
    ok = in.ReadByte(byte);
    note(ok, 0);
    ok = in.Seek(-1);
    note(ok, 0);
    return seen;
}

} // namespace

TEST(ImageSourceTest, FilesAndMemoryReadAlike) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += char(i * 7 % 251);
    ImageSource memory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string fromMemory = Walk(memory);

    ScratchFolder folder;
    WriteWholeFile(folder / "bytes", bytes);
    int handle = OpenFileHandle(Text(folder / "bytes"), kFileRead);
    ASSERT_GE(handle, 0);
    ImageSource file(handle);
    EXPECT_EQ(Walk(file), fromMemory);
    CloseFileHandle(handle);

    // Byte i of the block is i * 7 % 251.
    EXPECT_EQ(fromMemory, "+0 +0 +1806 +354165546 +173 +0 +0 +21 +0 +46524 +0 +0 -0 +0 -0 -0 ");
}
