#include "app/BarLayoutCheck.h"

#include <algorithm>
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
// A sequence of docks runs across or down.
constexpr std::uint8_t kHorizontal = 1;
constexpr std::uint8_t kVertical = 2;
// A dock's state flags: shown 0x01, floating 0x02.
constexpr std::uint8_t kFloatingDock = 0x02;
// Tool bar areas 2 and 3 are the top and the bottom, whose lines run across.
constexpr std::int32_t kFirstAcrossArea = 2;
// What the toolkit reads as no size and no tab.
constexpr std::int32_t kNone = -1;
// The sides a corner can belong to (left, right, top, bottom), and those the corners start with:
// the top ones to the top, the bottom ones to the bottom.
constexpr std::int32_t kSides[] = {1, 2, 4, 8};
constexpr std::int32_t kFirstCornerSides[] = {4, 4, 8, 8};

// Big-endian numbers and texts of a copy of the record, read while they last; a number found
// off the screens is written over where it lies.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

    const std::string& Bytes() const { return bytes_; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - at_; }
    std::size_t At() const { return at_; }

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
    // A number, written over with `none` when `fits` refuses it.
    template <class Fits> bool Number(Fits fits, std::int32_t none) {
        const std::size_t at = at_;
        std::int32_t value = 0;
        if (!Int(value))
            return false;
        if (!fits(value))
            PutWord(at, static_cast<std::uint32_t>(none));
        return true;
    }
    void PutWord(std::size_t at, std::uint32_t value) {
        for (int i = 3; i >= 0; --i, value >>= 8)
            bytes_[at + i] = static_cast<char>(value & 0xff);
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// Where on the screens a place or a size of the record may lie. Numbers are widened, so that
// no sum of two of them overflows.
class ScreenLimits {
public:
    explicit ScreenLimits(const ScreenArea& area) : area_(area) {}

    bool X(std::int64_t x) const {
        return x >= area_.left && x <= std::int64_t(area_.left) + area_.width;
    }
    bool Y(std::int64_t y) const {
        return y >= area_.top && y <= std::int64_t(area_.top) + area_.height;
    }
    bool Width(std::int64_t width) const { return width >= 0 && width <= area_.width; }
    bool Height(std::int64_t height) const { return height >= 0 && height <= area_.height; }
    bool Rectangle(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) const {
        return X(x) && Y(y) && Width(width) && Height(height);
    }
    // A rectangle of a size the screens hold moved onto them, the least it takes to lie whole on
    // them; false, and nothing moved, for one of no area or larger than the screens.
    bool MoveOnto(std::int64_t& x, std::int64_t& y, std::int64_t width, std::int64_t height) const {
        if (width <= 0 || height <= 0 || !Width(width) || !Height(height))
            return false;
        x = std::clamp<std::int64_t>(x, area_.left, std::int64_t(area_.left) + area_.width - width);
        y = std::clamp<std::int64_t>(y, area_.top, std::int64_t(area_.top) + area_.height - height);
        return true;
    }
    // A place or a length along a line that runs across the screens or down them.
    bool Along(bool across, std::int64_t value) const {
        return across ? Width(value) : Height(value);
    }
    const ScreenArea& Area() const { return area_; }

private:
    ScreenArea area_;
};

bool Area(RecordReader& reader, std::int32_t& area) {
    return reader.Int(area) && area >= 0 && area < kAreaCount;
}

// A size of width and height; off the screens, it becomes `none` as a whole.
bool Size(RecordReader& reader, const ScreenLimits& screens, std::int32_t none) {
    const std::size_t at = reader.At();
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!reader.Int(width) || !reader.Int(height))
        return false;
    if (!screens.Width(width) || !screens.Height(height)) {
        reader.PutWord(at, static_cast<std::uint32_t>(none));
        reader.PutWord(at + 4, static_cast<std::uint32_t>(none));
    }
    return true;
}

// A place along a line and a size, as a docked bar or a split has them: a place off the screens
// moves to the line's start, a size off them becomes none.
bool PlaceAlong(RecordReader& reader, const ScreenLimits& screens, bool across) {
    return reader.Number([&](std::int64_t place) { return screens.Along(across, place); }, 0) &&
           reader.Number(
               [&](std::int64_t size) { return size == kNone || screens.Along(across, size); },
               kNone);
}

// A floating dock's rectangle; off the screens, moved onto them at its size when they hold it
// (a layout left on a larger screen), else an empty one at their corner, where the dock floats
// at its smallest.
bool FloatingDock(RecordReader& reader, const ScreenLimits& screens) {
    const std::size_t at = reader.At();
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    if (!reader.Int(x) || !reader.Int(y) || !reader.Int(width) || !reader.Int(height))
        return false;
    std::int64_t left = x, top = y;
    if (!screens.Rectangle(x, y, width, height) && screens.MoveOnto(left, top, width, height)) {
        reader.PutWord(at, static_cast<std::uint32_t>(left));
        reader.PutWord(at + 4, static_cast<std::uint32_t>(top));
    } else if (!screens.Rectangle(x, y, width, height)) {
        const ScreenArea& area = screens.Area();
        const std::int32_t empty[] = {area.left, area.top, 0, 0};
        for (int i = 0; i < 4; ++i)
            reader.PutWord(at + 4 * i, static_cast<std::uint32_t>(empty[i]));
    }
    return true;
}

// The docks of one area or of one split: a sequence or a tab group of docks and splits.
bool DockInfo(RecordReader& reader, const ScreenLimits& screens, int depth) {
    std::uint8_t marker = 0;
    if (depth > kDeepestNesting || !reader.Byte(marker))
        return false;
    const std::size_t tabAt = reader.At();
    std::int32_t tab = kNone;
    if (marker == kTabsMarker) {
        if (!reader.Int(tab))
            return false;
    } else if (marker != kSequenceMarker) {
        return false;
    }
    std::uint8_t orientation = 0;
    std::int32_t count = 0;
    // The smallest item: a marker, an empty text and four numbers.
    if (!reader.Byte(orientation) || (orientation != kHorizontal && orientation != kVertical) ||
        !reader.Count(count, 21))
        return false;
    // The tab shown in front, when there is such a tab.
    if (marker == kTabsMarker && (tab < kNone || tab >= count))
        reader.PutWord(tabAt, static_cast<std::uint32_t>(kNone));
    const bool across = orientation == kHorizontal;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t item = 0;
        if (!reader.Byte(item))
            return false;
        if (item == kWidgetMarker) {
            std::uint8_t flags = 0;
            if (!reader.Text())
                return false;
            if (!reader.Byte(flags))
                return false;
            // A docked one's place and size are followed by two limits the toolkit does not read.
            if (flags & kFloatingDock ? !FloatingDock(reader, screens)
                                      : !PlaceAlong(reader, screens, across) || !reader.SkipInts(2))
                return false;
        } else if (item == kSequenceMarker) {
            if (!PlaceAlong(reader, screens, across) || !reader.SkipInts(2) ||
                !DockInfo(reader, screens, depth + 1))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool DockAreas(RecordReader& reader, const ScreenLimits& screens) {
    std::int32_t count = 0;
    if (!reader.Count(count, 12) || count > kAreaCount)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t area = 0;
        // An area's size that is none (zero) leaves the area the size its docks ask for.
        if (!Area(reader, area) || !Size(reader, screens, 0) || !DockInfo(reader, screens, 0))
            return false;
    }
    // The central widget's size, none when it is not valid; then the side each corner belongs to.
    if (!Size(reader, screens, kNone))
        return false;
    for (std::int32_t first : kFirstCornerSides) {
        if (!reader.Number(
                [](std::int32_t side) {
                    for (std::int32_t known : kSides)
                        if (side == known)
                            return true;
                    return false;
                },
                first))
            return false;
    }
    return true;
}

// A floating group of tabbed docks: its rectangle, from its first pixel to its last, then its
// docks. A rectangle off the screens becomes an empty one at their corner, which the toolkit
// grows to what the group asks for.
bool FloatingTabs(RecordReader& reader, const ScreenLimits& screens) {
    const std::size_t at = reader.At();
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!reader.Int(left) || !reader.Int(top) || !reader.Int(right) || !reader.Int(bottom))
        return false;
    if (!screens.Rectangle(left, top, std::int64_t(right) - left + 1,
                           std::int64_t(bottom) - top + 1)) {
        const ScreenArea& area = screens.Area();
        const std::int32_t empty[] = {area.left, area.top, area.left - 1, area.top - 1};
        for (int i = 0; i < 4; ++i)
            reader.PutWord(at + 4 * i, static_cast<std::uint32_t>(empty[i]));
    }
    return DockInfo(reader, screens, 0);
}

// A tool bar's floating place, packed into two words as the toolkit reads it: bit 0 of the
// first says that the bar floats; above it, the first holds x + 0x7fff and the width, the second
// y + 0x7fff and the height, 16 bits each. Off the screens, an empty one at their corner, which
// the toolkit does not apply: the bar floats where it is, at the size it asks for.
bool FloatingToolBar(RecordReader& reader, const ScreenLimits& screens) {
    const std::size_t at = reader.At();
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    if (!reader.Word(first) || !reader.Word(second))
        return false;
    if (!(first & 1))
        return true;
    first >>= 1;
    const std::int64_t x = std::int64_t(first & 0xffff) - 0x7fff;
    const std::int64_t y = std::int64_t(second & 0xffff) - 0x7fff;
    if (!screens.Rectangle(x, y, first >> 16 & 0xffff, second >> 16 & 0xffff)) {
        const ScreenArea& area = screens.Area();
        reader.PutWord(at, (std::uint32_t(area.left + 0x7fff) & 0xffff) << 1 | 1);
        reader.PutWord(at + 4, std::uint32_t(area.top + 0x7fff) & 0xffff);
    }
    return true;
}

bool ToolBars(RecordReader& reader, const ScreenLimits& screens, bool withGeometry) {
    std::int32_t lines = 0;
    if (!reader.Count(lines, 8))
        return false;
    // A bar: its name, whether it shows, its place and size, and one or two geometry words.
    const std::size_t leastBar = withGeometry ? 21 : 17;
    for (std::int32_t line = 0; line < lines; ++line) {
        std::int32_t area = 0;
        std::int32_t bars = 0;
        if (!Area(reader, area) || !reader.Count(bars, leastBar))
            return false;
        const bool across = area >= kFirstAcrossArea;
        for (std::int32_t bar = 0; bar < bars; ++bar) {
            if (!reader.Text() || !reader.Skip(1) || !PlaceAlong(reader, screens, across))
                return false;
            if (withGeometry ? !FloatingToolBar(reader, screens) : !reader.SkipInts(1))
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> RestorableBarLayout(std::string_view record, const ScreenArea& screens) {
    RecordReader reader(record);
    const ScreenLimits limits(screens);
    std::uint32_t marker = 0;
    std::uint32_t version = 0;
    if (!reader.Word(marker) || marker != kVersionMarker || !reader.Word(version) || version != 0)
        return std::nullopt;
    while (!reader.AtEnd()) {
        std::uint8_t section = 0;
        reader.Byte(section);
        bool read = false;
        if (section == kDockAreasMarker)
            read = DockAreas(reader, limits);
        else if (section == kFloatingTabsMarker)
            read = FloatingTabs(reader, limits);
        else if (section == kToolBarsMarker || section == kToolBarsWithGeometryMarker)
            read = ToolBars(reader, limits, section == kToolBarsWithGeometryMarker);
        if (!read)
            return std::nullopt;
    }
    return reader.Bytes();
}
