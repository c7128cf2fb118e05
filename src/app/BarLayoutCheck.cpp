#include "app/BarLayoutCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

// The record's markers and limits, as the toolkit writes them.
constexpr std::uint32_t kVersionMarker = 0xff;
constexpr std::uint8_t kDockAreasMarker = 0xfd;
constexpr std::uint8_t kFloatingTabsMarker = 0xf9;
constexpr std::uint8_t kToolBarsMarker = 0xfe;
constexpr std::uint8_t kToolBarsWithGeometryMarker = 0xfc;
constexpr std::uint8_t kSequenceMarker = 0xfc;
constexpr std::uint8_t kTabsMarker = 0xfa;
constexpr std::uint8_t kWidgetMarker = 0xfb;
constexpr std::int32_t kAreaCount = 4;
constexpr std::uint32_t kNullText = 0xffffffff;
// Docks split inside docks; the program's own layouts nest one or two levels.
constexpr int kDeepestNesting = 8;

// Big-endian numbers and texts, read while they last.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - at_; }

    bool Byte(std::uint8_t& value) {
        if (Left() < 1)
            return false;
        value = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool Word(std::uint32_t& value) {
        if (Left() < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool Int(std::int32_t& value) {
        std::uint32_t word = 0;
        if (!Word(word))
            return false;
        value = static_cast<std::int32_t>(word);
        return true;
    }
    bool Skip(std::size_t count) {
        if (Left() < count)
            return false;
        at_ += count;
        return true;
    }
    bool SkipInts(int count) { return Skip(std::size_t(count) * 4); }
    // A text: its length in bytes of UTF-16, or none.
    bool Text() {
        std::uint32_t length = 0;
        if (!Word(length))
            return false;
        return length == kNullText || (length % 2 == 0 && Skip(length));
    }
    // A count of records of at least `leastBytes` each that the rest can hold.
    bool Count(std::int32_t& count, std::size_t leastBytes) {
        return Int(count) && count >= 0 && std::size_t(count) <= Left() / leastBytes;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool Area(RecordReader& reader) {
    std::int32_t area = 0;
    return reader.Int(area) && area >= 0 && area < kAreaCount;
}

// The docks of one area or of one split: a sequence or a tab group of docks and splits.
bool DockInfo(RecordReader& reader, int depth) {
    std::uint8_t marker = 0;
    if (depth > kDeepestNesting || !reader.Byte(marker))
        return false;
    if (marker == kTabsMarker) {
        if (!reader.SkipInts(1))
            return false;
    } else if (marker != kSequenceMarker) {
        return false;
    }
    std::uint8_t orientation = 0;
    std::int32_t count = 0;
    // The smallest item: a marker, an empty text and four numbers.
    if (!reader.Byte(orientation) || !reader.Count(count, 21))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t item = 0;
        if (!reader.Byte(item))
            return false;
        if (item == kWidgetMarker) {
            std::uint8_t flags = 0;
            // A floating dock's rectangle, or a docked one's place, size and two limits.
            if (!reader.Text() || !reader.Byte(flags) || !reader.SkipInts(4))
                return false;
        } else if (item == kSequenceMarker) {
            if (!reader.SkipInts(4) || !DockInfo(reader, depth + 1))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool DockAreas(RecordReader& reader) {
    std::int32_t count = 0;
    if (!reader.Count(count, 12) || count > kAreaCount)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!Area(reader) || !reader.SkipInts(2) || !DockInfo(reader, 0))
            return false;
    }
    // The central widget's size and the four corners' areas.
    return reader.SkipInts(2 + 4);
}

bool FloatingTabs(RecordReader& reader) {
    return reader.SkipInts(4) && DockInfo(reader, 0);
}

bool ToolBars(RecordReader& reader, bool withGeometry) {
    std::int32_t lines = 0;
    if (!reader.Count(lines, 8))
        return false;
    // A bar: its name, whether it shows, its place and size, and one or two geometry words.
    const std::size_t leastBar = withGeometry ? 21 : 17;
    for (std::int32_t line = 0; line < lines; ++line) {
        std::int32_t bars = 0;
        if (!Area(reader) || !reader.Count(bars, leastBar))
            return false;
        for (std::int32_t bar = 0; bar < bars; ++bar) {
            if (!reader.Text() || !reader.Skip(1) || !reader.SkipInts(withGeometry ? 4 : 3))
                return false;
        }
    }
    return true;
}

} // namespace

bool IsRestorableBarLayout(std::string_view record) {
    RecordReader reader(record);
    std::uint32_t marker = 0;
    std::uint32_t version = 0;
    if (!reader.Word(marker) || marker != kVersionMarker || !reader.Word(version) || version != 0)
        return false;
    while (!reader.AtEnd()) {
        std::uint8_t section = 0;
        reader.Byte(section);
        bool read = false;
        if (section == kDockAreasMarker)
            read = DockAreas(reader);
        else if (section == kFloatingTabsMarker)
            read = FloatingTabs(reader);
        else if (section == kToolBarsMarker || section == kToolBarsWithGeometryMarker)
            read = ToolBars(reader, section == kToolBarsWithGeometryMarker);
        if (!read)
            return false;
    }
    return true;
}
