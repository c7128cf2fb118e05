// Muscle channels and their folder: the item table, the sections and the look-up by control
// point identifier.
#include "animation/MuscleChannel.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"
#include "foundation/StringMessages.h"
#include "model/ControlPoint.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>
#include <cstdio>

namespace {

// Keeps muscle keys per control point: a channel carries the point's identifier and a fixed set of
// items, and a container folder holds the channels as children. FindMuscleChannel goes through an
// object's containers, each of which answers from a sorted index built on demand. Linking or
// removing a child, or changing an identifier, makes that index stale. Channels and containers
// save themselves as nested sections, and the registered makers create them again on reading.
constexpr int kTreeImageMuscleChannels = 25;
constexpr int kMuscleFolderMenu = 270;
constexpr std::int32_t kHeaderMuscleChannelContainer = 1550;
constexpr std::int32_t kHeaderEndMuscleChannelContainer = 1551;
constexpr std::int32_t kHeaderMuscleChannel = 1552;
constexpr std::int32_t kHeaderEndMuscleChannel = 1553;
constexpr std::int32_t kLabelCpid = 1555;

const float* MuscleDefaults() {
    // Zero for each item. Being static, the table stays valid however long a channel refers to it.
    static const float defaults[kMuscleItemCount] = {};
    return defaults;
}

String CpidName(std::int32_t cpid) {
    // The longest text is "CP #-2147483648", 15 characters and the terminator, so 24 bytes are
    // enough for any identifier.
    char text[24];
    std::snprintf(text, sizeof text, "CP #%ld", static_cast<long>(cpid));
    return String(text);
}

template <class Kind> VeskObject* MakeMusclePart(VeskObject&) {
    return new Kind;
}

} // namespace

const String* LoadMuscleChannelItemNames() {
    static String names[kMuscleItemCount];
    // The first name doubles as the mark that the table is filled, so the strings are loaded on
    // first use and shared by later callers.
    if (names[0].IsEmpty()) {
        for (int i = 0; i < 3; ++i)
            names[i] = LoadStringCopy(kStringXTranslate + i);
        // Item 3 takes kStringInAlpha itself, item 4 the id after it, so the string ids must run
        // in the same order as the items.
        for (int i = 3; i < kMuscleItemCount; ++i)
            names[i] = LoadStringCopy(kStringInAlpha + i - 3);
    }
    return names;
}

// The maker for sections uses this constructor; the identifier then arrives with the section's own
// line through SetCpid.
MuscleChannel::MuscleChannel()
    : Channel(String(), kMuscleItemCount, LoadMuscleChannelItemNames(), MuscleDefaults(),
              GeneralAlloc, GeneralFree) {}

MuscleChannel::MuscleChannel(std::int32_t cpid) : MuscleChannel() {
    cpid_ = cpid;
    SetName(CpidName(cpid));
}

// Muscle modifiers hold pointers to channels, so the objects that may use this one release their
// modifiers before it goes. The holder is two levels up, above the container; a channel outside
// such a tree has nobody to tell.
MuscleChannel::~MuscleChannel() {
    VeskObject* container = GetParent();
    VeskObject* holder = container ? container->GetParent() : nullptr;
    if (auto* action = dynamic_cast<Action*>(holder)) {
        if (ScriptObject* owner = action->GetOwner())
            owner->ReleaseModifiers();
    } else if (auto* cache = dynamic_cast<ActionCache*>(holder)) {
        // One cache can serve several actions, so the owner of each is told.
        for (ActionUser* user = cache->users; user; user = user->next)
            if (ScriptObject* owner = user->action->GetOwner())
                owner->ReleaseModifiers();
    }
}

// The container's index is sorted by identifier, so a changed one would leave the entry in the
// wrong place for the binary search. The channel's name is not changed here.
void MuscleChannel::SetCpid(std::int32_t cpid) {
    cpid_ = cpid;
    if (auto* container = dynamic_cast<MuscleChannelContainer*>(GetParent()))
        container->DropIndex();
}

bool MuscleChannel::HasPositionKeys() const {
    // Counts on the three translate items being numbered in a row. An item that is not there
    // counts as having no keys.
    for (int i = kMuscleXTranslate; i < kMuscleXTranslate + 3; ++i) {
        ChannelItem* item = FindItem(i);
        if (item && item->HasKeys())
            return true;
    }
    return false;
}

bool MuscleChannel::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderMuscleChannel)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelCpid)).WriteLong(cpid_).WriteLineEnd();
    Channel::Save(stream);
    stream.WriteHeader(Header(kHeaderEndMuscleChannel)).WriteLineEnd();
    return true;
}

int MuscleChannel::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (Channel::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    if (id == kHeaderEndMuscleChannel)
        return kParseEnd;
    if (id != kLabelCpid)
        return kParseNotTaken;
    std::int32_t cpid = 0;
    static_cast<VeskStream&>(line).ReadLong(cpid);
    // Goes through the setter, not the field, so that a container already holding this channel
    // drops its index.
    SetCpid(cpid);
    return kParseTaken;
}

MuscleChannelContainer::MuscleChannelContainer() {
    SetName(LoadStringCopy(kStringMuscleChannels));
}

MuscleChannelContainer::~MuscleChannelContainer() {
    // The next sibling is fetched before the delete, as the child cannot be asked afterwards.
    // Deleting here, in the body, keeps the container's parent link in place for the channels'
    // destructors, which look for the holder through it.
    for (VeskObject* child = GetFirstChild(); child;) {
        VeskObject* following = child->GetNextSibling();
        delete child;
        child = following;
    }
}

int MuscleChannelContainer::GetTreeImage() const {
    return kTreeImageMuscleChannels;
}

int MuscleChannelContainer::GetContextMenuId() const {
    return kMuscleFolderMenu;
}

bool MuscleChannelContainer::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderMuscleChannelContainer)).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndMuscleChannelContainer)).WriteLineEnd();
    return true;
}

int MuscleChannelContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    return id == kHeaderEndMuscleChannelContainer ? kParseEnd : kParseNotTaken;
}

void MuscleChannelContainer::ChildLinked(VeskObject* child) {
    VeskObject::ChildLinked(child);
    // Only marks the index stale; the next look-up rebuilds it, so adding many channels in a row
    // costs one sort and not one per channel.
    indexed_ = false;
}

void MuscleChannelContainer::ChildRemoved(VeskObject* child) {
    VeskObject::ChildRemoved(child);
    // The index holds plain pointers, so without this a look-up could return a channel that has
    // left the folder.
    indexed_ = false;
}

MuscleChannel* MuscleChannelContainer::FindChannel(std::int32_t cpid) const {
    // The index is rebuilt inside a const method, so even a look-up can write to the container.
    if (!indexed_) {
        index_.clear();
        for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == MuscleChannel::kTypeId) {
                auto* channel = static_cast<MuscleChannel*>(child);
                index_.push_back({channel->GetCpid(), channel});
            }
        // Stable, so that of two channels of one identifier the first in child order answers.
        std::stable_sort(index_.begin(), index_.end(),
                         [](const Entry& a, const Entry& b) { return a.cpid < b.cpid; });
        indexed_ = true;
    }
    // Finds the first entry not below the identifier, which need not be equal. With 4, 7, 7, 9 a
    // search for 7 gives the first 7, a search for 8 stops at 9 and yields null, and one for 12
    // reaches the end, which is tested before the entry is read.
    auto found =
        std::lower_bound(index_.begin(), index_.end(), cpid,
                         [](const Entry& entry, std::int32_t id) { return entry.cpid < id; });
    return found != index_.end() && found->cpid == cpid ? found->channel : nullptr;
}

MuscleChannel* FindMuscleChannel(const VeskObject* object, const ControlPoint& point) {
    const auto cpid = static_cast<std::int32_t>(point.cpid);
    // A container without the channel does not end the search; the object's later containers are
    // tried too. The object itself must not be null.
    for (VeskObject* child = object->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != MuscleChannelContainer::kTypeId)
            continue;
        if (MuscleChannel* channel = static_cast<MuscleChannelContainer*>(child)->FindChannel(cpid))
            return channel;
    }
    return nullptr;
}

void RegisterMuscleKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderMuscleChannelContainer, MakeMusclePart<MuscleChannelContainer>);
    registry.AddMaker(kHeaderMuscleChannel, MakeMusclePart<MuscleChannel>);
}
