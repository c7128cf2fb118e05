// The CHANNELITEM section of an item and the SPLINE section of its keys.
#include "animation/Channel.h"
#include "animation/ChannelItem.h"

#include "foundation/MemoryStream.h"
#include "foundation/NumberText.h"

#include "foundation/KeywordIds.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kHeaderEndChannelItem = 455;
constexpr std::int32_t kHeaderSpline = 456;
constexpr std::int32_t kHeaderEndSpline = 457;
constexpr std::int32_t kLabelCPs = 214;
constexpr std::int32_t kLabelDefaultValue = 460;
constexpr std::int32_t kLabelMinValue = 461;
constexpr std::int32_t kLabelMaxValue = 462;
constexpr std::int32_t kLabelInterpolation = 464;
constexpr std::int32_t kLabelRepeat = 465;
constexpr std::int32_t kLabelVisible = 15;
constexpr std::int32_t kLabelEditable = 16;

constexpr int kOutOfMemory = 10004;
constexpr int kKeysDoNotFit = -1;

// The least a key takes in the data: text "0\r\n1 0\r\n", binary three 4-byte values.
constexpr std::int64_t kLeastTextKeyBytes = 8;
constexpr std::int64_t kLeastBinaryKeyBytes = 12;

std::uint32_t FileInterpolationBit(int interpolation) {
    switch (interpolation) {
    case kHold:
        return KeyFlags::FileHold;
    case kLinear:
        return KeyFlags::FileLinear;
    case kSpline:
        return KeyFlags::FileSpline;
    default:
        return 0;
    }
}

int InterpolationFromFile(std::uint32_t flags) {
    if (flags & KeyFlags::FileHold)
        return kHold;
    if (flags & KeyFlags::FileLinear)
        return kLinear;
    if (flags & KeyFlags::FileSpline)
        return kSpline;
    return kFollowItem;
}

void WriteFloatLabel(VeskStream& stream, std::int32_t label, float value) {
    stream.WriteLabel(Label(label)).WriteFloat(value).WriteLineEnd();
}

void WriteFloatPair(VeskStream& stream, float a, float b) {
    stream.WriteFloat(a).WriteSpace().WriteFloat(b).WriteNewline();
}

// Where the numbers of a SPLINE section's keys are read from. In the text encoding a key's
// numbers may run over lines, but never into a keyword line: the keys end at their end header,
// so a count that reaches it is more than the keys there are, and one that leaves number lines
// before it is fewer. The words are converted as the stream's readers convert them. The binary
// encoding holds nothing that tells the two apart: its numbers are read as they come.
class KeyNumbers {
public:
    explicit KeyNumbers(VeskStream& stream) : stream_(stream) {}

    // Each a value that is not there reads as 0 and fails (TakeFailed).
    void Read(std::uint32_t& value) {
        if (stream_.IsBinary())
            stream_.ReadULong(value);
        else
            value =
                NextWord() ? static_cast<std::uint32_t>(ParseDecimalInteger(word_, wordEnd_)) : 0;
    }
    void Read(float& value) {
        if (stream_.IsBinary())
            stream_.ReadFloat(value);
        else
            value = NextWord() ? ParseDecimalFloat(word_, wordEnd_) : 0.0f;
    }
    // True when a value read since the last call was not there.
    bool TakeFailed() {
        const bool failed = failed_ || stream_.IsFailed();
        failed_ = false;
        stream_.ClearFailed();
        return failed;
    }
    // A keyword line came where a number was to be.
    bool AtKeyword() const { return atKeyword_; }
    // True when nothing but keyword lines or the end of the data follows the numbers read.
    bool EndHere() { return stream_.IsBinary() || !NextWord(); }

private:
    // The next word of the value lines into word_ and wordEnd_; false, the failure noted, when
    // a keyword line (left to be read next) or the end of the data comes first.
    bool NextWord() {
        for (;;) {
            // In locals: the characters could be any member's, so the members are not kept in
            // registers through the loops.
            const char* at = rest_;
            const char* const end = lineEnd_;
            while (at < end && (*at == ' ' || *at == '\t'))
                ++at;
            if (at < end) {
                const char* const word = at;
                while (at < end && *at != ' ' && *at != '\t')
                    ++at;
                word_ = word;
                wordEnd_ = at;
                rest_ = at;
                return true;
            }
            if (atKeyword_)
                return Fail();
            const std::int64_t lineStart = stream_.Tell();
            const char* text = nullptr;
            std::size_t length = 0;
            if (!stream_.ReadLineText(text, length))
                return Fail();
            if ((length > 0 && text[0] == '[') || std::memchr(text, '=', length)) {
                stream_.Seek(lineStart, VeskStream::kFromStart);
                atKeyword_ = true;
                return Fail();
            }
            rest_ = text;
            lineEnd_ = text + length;
        }
    }
    bool Fail() {
        failed_ = true;
        return false;
    }

    VeskStream& stream_;
    // The part of the line read last that is still to be read.
    const char* rest_ = nullptr;
    const char* lineEnd_ = nullptr;
    const char* word_ = nullptr;
    const char* wordEnd_ = nullptr;
    bool failed_ = false;
    bool atKeyword_ = false;
};

} // namespace

bool ChannelItem::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderChannelItem)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    if (GetDefaultInterpolation() != kSpline) {
        stream.WriteLabel(Label(kLabelInterpolation))
            .WriteULong(static_cast<std::uint32_t>(GetDefaultInterpolation()))
            .WriteLineEnd();
    }
    if (IsRepeat())
        stream.WriteLabel(Label(kLabelRepeat)).WriteBool(true).WriteLineEnd();
    if (!IsVisible())
        stream.WriteLabel(Label(kLabelVisible)).WriteBool(false).WriteLineEnd();
    if (!IsEditable())
        stream.WriteLabel(Label(kLabelEditable)).WriteBool(false).WriteLineEnd();
    if (defaultValue != 0)
        WriteFloatLabel(stream, kLabelDefaultValue, defaultValue);
    if (minValue != kItemMinimum)
        WriteFloatLabel(stream, kLabelMinValue, minValue);
    if (maxValue != kItemMaximum)
        WriteFloatLabel(stream, kLabelMaxValue, maxValue);
    WriteSpline(stream);
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndChannelItem)).WriteLineEnd();
    return true;
}

void ChannelItem::WriteSpline(VeskStream& stream) {
    if (!firstKey)
        return;
    stream.WriteHeader(Header(kHeaderSpline)).WriteNewline();
    stream.WriteLabel(Label(kLabelCPs)).WriteInt(GetKeyCount()).WriteNewline();
    for (ChannelKey* key = firstKey; key; key = key->next) {
        std::uint32_t flags = key->flags & ~(KeyFlags::EditorMarks | KeyFlags::FileInterpolation |
                                             KeyFlags::HasTangentParameters);
        if (key->HasTangentParameters())
            flags |= KeyFlags::HasTangentParameters;
        // The stored flags keep the tangent-parameter bit; the kind bits exist only in the file.
        key->flags = flags;
        stream.WriteULong(flags | FileInterpolationBit(key->OwnInterpolation())).WriteNewline();
        WriteFloatPair(stream, key->Frame(), key->value);
        if (flags & KeyFlags::HasTangentParameters) {
            WriteFloatPair(stream, key->tangentParameters[0], key->tangentParameters[1]);
            WriteFloatPair(stream, key->tangentParameters[2], key->tangentParameters[3]);
        }
    }
    stream.WriteHeader(Header(kHeaderEndSpline)).WriteNewline();
}

int ChannelItem::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    VeskStream& values = line;
    bool on = false;
    std::int32_t number = 0;
    switch (id) {
    case kHeaderEndChannelItem:
        return RegisterInChannel();
    case kHeaderSpline:
        return LoadKeys(stream) == 0 ? kParseTaken : kParseError;
    case kHeaderEndSpline:
        return kParseTaken;
    case kLabelDefaultValue:
        values.ReadFloat(defaultValue);
        return kParseTaken;
    case kLabelMinValue:
        values.ReadFloat(minValue);
        return kParseTaken;
    case kLabelMaxValue:
        values.ReadFloat(maxValue);
        return kParseTaken;
    case kLabelInterpolation:
        values.ReadInt(number);
        SetDefaultInterpolation(number & 3);
        return kParseTaken;
    case kLabelRepeat:
        values.ReadBool(on);
        SetRepeat(on);
        return kParseTaken;
    case kLabelVisible:
        values.ReadBool(on);
        SetVisible(on);
        return kParseTaken;
    case kLabelEditable:
        values.ReadBool(on);
        SetEditable(on);
        return kParseTaken;
    default:
        return kParseNotTaken;
    }
}

int ChannelItem::RegisterInChannel() {
    Channel* channel = dynamic_cast<Channel*>(GetParent());
    if (!channel)
        return kParseEnd;
    // Out of memory for the slots fails the load rather than leave the item half-registered.
    return channel->AdoptItem(this) ? kParseEnd : kParseError;
}

int ChannelItem::LoadKeys(VeskStream& stream) {
    Label label;
    std::int32_t count = 0;
    stream.ReadLabel(label).ReadInt(count);
    if (stream.IsFailed()) {
        stream.ClearFailed();
        return 0;
    }
    // Read as keys, the headers after them would be taken for numbers and their sections lost.
    // A count the data cannot hold with nothing but values after it is a file cut short among
    // its keys: the whole ones are read below, up to the end.
    const std::int64_t least = stream.IsBinary() ? kLeastBinaryKeyBytes : kLeastTextKeyBytes;
    if (count < 0 || (!stream.CountFits(count, least) && !stream.OnlyValuesLeft())) {
        stream.MarkDamaged();
        return kKeysDoNotFit;
    }
    SetModified();
    InvalidateCache();
    KeyNumbers numbers(stream);
    int result = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        ChannelKey* key = ChannelKey::CreateEmpty(*this);
        if (!key) {
            result = kOutOfMemory;
            break;
        }
        std::uint32_t flags = 0;
        float frame = 0;
        numbers.Read(flags);
        numbers.Read(frame);
        numbers.Read(key->value);
        if (flags & KeyFlags::HasTangentParameters) {
            for (float& parameter : key->tangentParameters)
                numbers.Read(parameter);
        }
        if (numbers.TakeFailed()) {
            key->Destroy();
            // A keyword line where the key's numbers were to be: the count is more than the
            // keys. Otherwise the data ended inside this key: the whole keys before it are kept.
            if (numbers.AtKeyword())
                result = kKeysDoNotFit;
            break;
        }
        key->frame = frame - 1;
        key->flags = flags & ~KeyFlags::FileInterpolation;
        key->SetOwnInterpolation(InterpolationFromFile(flags));
        key->previous = lastKey;
        if (lastKey)
            lastKey->next = key;
        else
            firstKey = key;
        lastKey = key;
    }
    // Numbers left before the end header: the count is fewer than the keys.
    if (result == 0 && !numbers.EndHere())
        result = kKeysDoNotFit;
    if (result == kKeysDoNotFit)
        stream.MarkDamaged();
    SortKeys();
    for (ChannelKey* key = firstKey; key; key = key->next)
        key->UpdateTangents();
    return result;
}

void ChannelItem::SortKeys() {
    std::vector<ChannelKey*> keys;
    for (ChannelKey* key = firstKey; key; key = key->next)
        keys.push_back(key);
    // A frame that is not a number sorts last, so the order stays strict.
    auto order = [](const ChannelKey* key) {
        return std::isnan(key->frame) ? std::numeric_limits<float>::infinity() : key->frame;
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const ChannelKey* a, const ChannelKey* b) { return order(a) < order(b); });
    ChannelKey* previous = nullptr;
    for (ChannelKey* key : keys) {
        key->previous = previous;
        key->next = nullptr;
        if (previous)
            previous->next = key;
        previous = key;
    }
    firstKey = keys.empty() ? nullptr : keys.front();
    lastKey = previous;
    cursor = nullptr;
}
