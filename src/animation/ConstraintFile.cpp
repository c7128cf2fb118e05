// The sections of the target and path constraints inside a skeletal channel, and the headers
// that make every constraint class.
#include "animation/ChannelItem.h"
#include "animation/PathConstraint.h"
#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"
#include "foundation/StringMessages.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Target and path constraints are written as sections of labelled lines between a start and an end
// header, and read back one line at a time by id. Each start header has a maker in the registry,
// which creates an empty constraint whose ParseArg then takes the lines until it answers
// kParseEnd. A class tries its own ids first and passes the rest up, ending in VeskObject's
// generic handling. Names are rebuilt with UpdateName at creation and again at the end header,
// when the targets have been read.
constexpr std::int32_t kEndOffsetOfTargetSections = 7;
constexpr std::int32_t kHeaderPathConstraint = 1618;
constexpr std::int32_t kHeaderEndPathConstraint = 1619;
// Target sections and the path section both use this label for their object name, so its meaning
// depends on which constraint is parsing.
constexpr std::int32_t kLabelObjectTarget = 1614;
constexpr std::int32_t kLabelBoneTarget = 1615;
constexpr std::int32_t kLabelObjectTarget2 = 1616;
constexpr std::int32_t kLabelBoneTarget2 = 1617;
constexpr std::int32_t kLabelPathTarget = 1620;
constexpr std::int32_t kLabelTranslateOnly = 1629;

void WriteStringLabel(VeskStream& stream, std::int32_t id, const String& value) {
    stream.WriteLabel(Label(id)).WriteString(value).WriteLineEnd();
}

// Labels and headers of no constraint go to the generic handling; what it does not take is
// read as a child section or skipped.
int GenericParse(VeskObject& object, VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // The qualified call bypasses virtual dispatch; a plain object.ParseArg would re-enter the
    // override that called this helper and recurse without end. Every result but kParseTaken
    // becomes kParseNotTaken, so the generic code cannot end a constraint's section.
    return object.VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken
                                                                        : kParseNotTaken;
}

// The registry passes an object that is not needed here. Nothing is linked into a tree; the caller
// receives the new constraint.
template <class Class> VeskObject* MakeConstraint(VeskObject&) {
    Class* made = new Class;
    if (made)
        made->UpdateName();
    return made;
}

} // namespace

#define VESK_SECTION_IDS(Class, prefix, header)                                                    \
    int Class::PrefixId() const {                                                                  \
        return prefix;                                                                             \
    }                                                                                              \
    std::int32_t Class::HeaderId() const {                                                         \
        return header;                                                                             \
    }
// HeaderId() is what Save writes and what ParseArg derives its end header from. Each number must
// equal the one registered for the same class below, or a saved section would come back as another
// kind.
VESK_SECTION_IDS(AimAtConstraint, kStringAimAtPrefix, 1600)
VESK_SECTION_IDS(AimRollAtConstraint, kStringAimRollAtPrefix, 1601)
VESK_SECTION_IDS(TranslateToConstraint, kStringTranslateToPrefix, 1602)
VESK_SECTION_IDS(OrientLikeConstraint, kStringOrientLikePrefix, 1603)
VESK_SECTION_IDS(TargetChainToConstraint, kStringTargetChainToPrefix, 1604)
VESK_SECTION_IDS(AimLikeTwoConstraint, kStringAimLikeTwoPrefix, 1605)
VESK_SECTION_IDS(AimRollLikeTwoConstraint, kStringAimRollLikeTwoPrefix, 1606)
#undef VESK_SECTION_IDS

void RegisterConstraintKinds(ObjectRegistry& registry) {
    registry.AddMaker(1600, MakeConstraint<AimAtConstraint>);
    registry.AddMaker(1601, MakeConstraint<AimRollAtConstraint>);
    registry.AddMaker(1602, MakeConstraint<TranslateToConstraint>);
    registry.AddMaker(1603, MakeConstraint<OrientLikeConstraint>);
    registry.AddMaker(1604, MakeConstraint<TargetChainToConstraint>);
    registry.AddMaker(1605, MakeConstraint<AimLikeTwoConstraint>);
    registry.AddMaker(1606, MakeConstraint<AimRollLikeTwoConstraint>);
    registry.AddMaker(kHeaderPathConstraint, MakeConstraint<PathConstraint>);
    // The limits end their sections at HeaderId() + 1, so these numbers advance by two and leave
    // 1622, 1624 and 1626 free for the ends.
    registry.AddMaker(1621, MakeConstraint<SphericalLimits>);
    registry.AddMaker(1623, MakeConstraint<VectorLimits>);
    registry.AddMaker(1625, MakeConstraint<EulerLimits>);
}

// ---- one and two targets

void OneTargetConstraint::SaveTarget(VeskStream& stream) {
    // HeaderId() is virtual, so this shared opening writes the header of the actual class. The end
    // header is left to the callers, which still have content to add.
    stream.WriteHeader(Header(HeaderId())).WriteNewline();
    WriteStringLabel(stream, kLabelObjectTarget, target.objectName);
    WriteStringLabel(stream, kLabelBoneTarget, target.boneName);
}

bool OneTargetConstraint::Save(VeskStream& stream) {
    SaveTarget(stream);
    VeskObject::Save(stream);
    // Starts 1600 to 1606 pair with ends 1607 to 1613: an AimAtConstraint opens with 1600 and
    // closes with 1607. An eighth kind at 1607 would collide with that end.
    stream.WriteHeader(Header(HeaderId() + kEndOffsetOfTargetSections)).WriteNewline();
    return true;
}

bool TwoTargetConstraint::Save(VeskStream& stream) {
    // OneTargetConstraint::Save cannot be reused here, because it would write the end header
    // before the second target. The second target may follow the generic content since parsing
    // goes by id, not by position.
    SaveTarget(stream);
    VeskObject::Save(stream);
    WriteStringLabel(stream, kLabelObjectTarget2, secondTarget.objectName);
    WriteStringLabel(stream, kLabelBoneTarget2, secondTarget.boneName);
    stream.WriteHeader(Header(HeaderId() + kEndOffsetOfTargetSections)).WriteNewline();
    return true;
}

int OneTargetConstraint::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (id == kLabelObjectTarget) {
        line.ReadLine(target.objectName);
        return kParseTaken;
    }
    if (id == kLabelBoneTarget) {
        line.ReadLine(target.boneName);
        return kParseTaken;
    }
    if (id == HeaderId() + kEndOffsetOfTargetSections) {
        // The name waits for the end header because the object and bone names arrive on separate
        // lines.
        UpdateName();
        return kParseEnd;
    }
    return GenericParse(*this, stream, line, id);
}

int TwoTargetConstraint::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (id == kLabelObjectTarget2) {
        line.ReadLine(secondTarget.objectName);
        return kParseTaken;
    }
    if (id == kLabelBoneTarget2) {
        line.ReadLine(secondTarget.boneName);
        return kParseTaken;
    }
    // The base takes the first target, the end header and the generic ids. Its end test uses the
    // virtual HeaderId(), so for AimLikeTwoConstraint it looks for 1605 + 7 = 1612.
    return OneTargetConstraint::ParseArg(stream, line, id);
}

// ---- path

bool PathConstraint::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderPathConstraint)).WriteNewline();
    WriteStringLabel(stream, kLabelObjectTarget, objectName);
    WriteStringLabel(stream, kLabelPathTarget, pathName);
    // The flag is written only when set; reading a section without this label leaves the options
    // as they were.
    if (options & kPathTranslateOnly)
        stream.WriteLabel(Label(kLabelTranslateOnly)).WriteBool(true).WriteNewline();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndPathConstraint)).WriteNewline();
    return true;
}

int PathConstraint::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kLabelObjectTarget:
        line.ReadLine(objectName);
        return kParseTaken;
    case kLabelPathTarget:
        line.ReadLine(pathName);
        return kParseTaken;
    case kLabelTranslateOnly: {
        bool on = false;
        line.ReadBool(on);
        // Only this one bit changes, and an explicit false clears it.
        options = on ? options | kPathTranslateOnly : options & ~kPathTranslateOnly;
        return kParseTaken;
    }
    // By the end header the child items have been read, so the two item pointers can be set from
    // the child list. A percentage item followed by another gives both pointers; a single item of
    // another name gives only easeItem. If the first child is missing or is no ChannelItem, both
    // pointers keep their values.
    case kHeaderEndPathConstraint: {
        UpdateName();
        // Which item is which is known only by the first one's name: an ease item may stand
        // alone.
        ChannelItem* first = dynamic_cast<ChannelItem*>(GetFirstChild());
        if (first && SameName(first->GetName(), LoadStringCopy(kStringPercentage))) {
            enforcementItem = first;
            // This becomes null when no sibling follows or the sibling is not a ChannelItem.
            easeItem = dynamic_cast<ChannelItem*>(first->GetNextSibling());
        } else if (first) {
            enforcementItem = nullptr;
            easeItem = first;
        }
        return kParseEnd;
    }
    default:
        return GenericParse(*this, stream, line, id);
    }
}
