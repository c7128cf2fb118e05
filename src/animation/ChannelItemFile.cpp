// The CHANNELITEM section of an item and the SPLINE section of its keys.
#include "animation/Channel.h"
#include "animation/ChannelItem.h"

#include "foundation/MemoryStream.h"

#include "foundation/KeywordIds.h"
#include <algorithm>
#include <cmath>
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
    int result = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        ChannelKey* key = ChannelKey::CreateEmpty(*this);
        if (!key) {
            result = kOutOfMemory;
            break;
        }
        std::uint32_t flags = 0;
        float frame = 0;
        stream.ReadULong(flags).ReadFloat(frame).ReadFloat(key->value);
        if (flags & KeyFlags::HasTangentParameters) {
            for (float& parameter : key->tangentParameters)
                stream.ReadFloat(parameter);
        }
        if (stream.IsFailed()) {
            // The data ended inside this key: keep the whole keys before it.
            stream.ClearFailed();
            key->Destroy();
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
