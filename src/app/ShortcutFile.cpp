// The keyboard shortcut file.
#include "app/ShortcutFile.h"

#include "app/ArchiveBytes.h"
#include "app/ProfileFiles.h"

namespace {

// Converts shortcut records to and from a small archive and moves that archive to and from disk.
// Both file functions work through a byte vector holding the whole file, while the decoder and
// encoder alone know the layout. Those two must stay in step field by field, since nothing in a
// record marks its fields.
constexpr std::uint32_t kMagic = 0x5243414D; // "MACR"
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kRecordSize = 6;
// Far more than any table of keys; a larger file is not one of ours.
constexpr std::size_t kLargestFile = 1 << 20;

} // namespace

bool DecodeShortcutFile(const std::uint8_t* data, std::size_t size,
                        std::vector<ShortcutRecord>& records) {
    ArchiveReader reader(data, size);
    std::uint32_t magic = 0, count = 0;
    std::uint16_t version = 0;
    // The count is checked against the bytes left before anything is allocated: 20 bytes left
    // allow 20 / 6 = 3 records. A damaged count thus cannot claim a huge vector, and the unchecked
    // reads below cannot run short.
    if (!reader.ReadU32(magic) || magic != kMagic || !reader.ReadU16(version) ||
        version != kVersion || !reader.ReadCount(count) || count > reader.Left() / kRecordSize)
        return false;
    std::vector<ShortcutRecord> read(count);
    for (ShortcutRecord& record : read) {
        std::uint8_t pad = 0;
        reader.ReadBytes(&record.flags, 1);
        reader.ReadBytes(&pad, 1);
        reader.ReadU16(record.key);
        reader.ReadU16(record.command);
    }
    records.swap(read);
    return true;
}

std::vector<std::uint8_t> EncodeShortcutFile(const std::vector<ShortcutRecord>& records) {
    ArchiveWriter writer;
    writer.WriteU32(kMagic);
    writer.WriteU16(kVersion);
    writer.WriteCount(static_cast<std::uint32_t>(records.size()));
    for (const ShortcutRecord& record : records) {
        writer.WriteU8(record.flags);
        // The pad byte keeps the record at kRecordSize, which the decoder's count check relies on.
        writer.WriteU8(0);
        writer.WriteU16(record.key);
        writer.WriteU16(record.command);
    }
    return std::move(writer.Bytes());
}

bool ReadShortcutFile(const std::string& path, std::vector<ShortcutRecord>& records) {
    std::vector<std::uint8_t> bytes;
    return ReadWholeFile(path, bytes, kLargestFile) &&
           DecodeShortcutFile(bytes.data(), bytes.size(), records);
}

bool WriteShortcutFile(const std::string& path, const std::vector<ShortcutRecord>& records) {
    const std::vector<std::uint8_t> bytes = EncodeShortcutFile(records);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
