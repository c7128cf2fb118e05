// The section protocol of every object: what the VeskObject part writes, the loop that reads a
// section line by line through ParseArg, and the children that the factory makes on the way.
#include "foundation/VeskObject.h"

#include "foundation/KeptSections.h"
#include "foundation/Keywords.h"
#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"
#include "foundation/OwnFile.h"
#include "foundation/StringMessages.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kBinaryRefused = "Can't Read Binary Files At The Moment!";
constexpr const char* kEndedEarly =
    "%1 ends before its last section is complete; what was read has been kept.";
constexpr const char* kNestedTooDeeply = "The sections are nested too deeply to be read.";

// Sections nest as deep as the tree of their objects, and each level is read one call deeper.
// No tree of the program comes near this depth; a file that nests deeper is refused before the
// reader runs out of stack.
constexpr int kMaxSectionDepth = 1000;
thread_local int sectionDepth = 0;

class SectionDepthScope {
public:
    SectionDepthScope() { ++sectionDepth; }
    ~SectionDepthScope() { --sectionDepth; }
    SectionDepthScope(const SectionDepthScope&) = delete;
    SectionDepthScope& operator=(const SectionDepthScope&) = delete;
    bool TooDeep() const { return sectionDepth > kMaxSectionDepth; }
    bool Outermost() const { return sectionDepth == 1; }
};

void WriteFlagLabel(VeskStream& stream, std::int32_t labelId) {
    stream.WriteLabel(Label(labelId)).WriteBool(true).WriteLineEnd();
}

// The text of a section in the text encoding, closed as its file would have closed it when the
// end of the data cut it short: the cut line ended, then the closing header of every section
// still open, innermost first. A whole section stays as it is. Kept unclosed, it would take in
// whatever follows it in the file it is written back into.
void CloseSectionText(std::string& section) {
    std::vector<std::string> open;
    std::size_t start = 0;
    while (start < section.size()) {
        std::size_t end = section.find('\n', start);
        if (end == std::string::npos)
            end = section.size();
        std::string_view line(section.data() + start, end - start);
        start = end + 1;
        if (line.empty() || line.front() != '[' || line.find('=') != std::string_view::npos)
            continue;
        line = line.substr(1, line.find_first_of("]\r") - 1);
        if (line.empty())
            continue;
        const bool closing =
            line.size() > 3 && CompareNoCase(std::string(line.substr(0, 3)).c_str(), "END") == 0;
        if (!closing)
            open.emplace_back(line);
        else if (!open.empty() &&
                 CompareNoCase(std::string(line.substr(3)).c_str(), open.back().c_str()) == 0)
            open.pop_back();
    }
    if (open.empty())
        return;
    if (section.back() == '\r')
        section += '\n';
    else if (section.back() != '\n')
        section += "\r\n";
    for (auto name = open.rbegin(); name != open.rend(); ++name)
        section += "[END" + *name + "]\r\n";
}

} // namespace

bool IsHeaderLine(const MemoryStream& line) {
    return !line.HasLabel() && line.AtHeader();
}

bool VeskObject::Save(VeskStream& stream) {
    if (HasFlags(ObjectFlags::Selected))
        WriteFlagLabel(stream, kLabelSelected);
    if (HasFlags(ObjectFlags::Expanded))
        WriteFlagLabel(stream, kLabelExpanded);
    const bool saved = SaveChildrenInPlace(*this, stream);
    ClearModified();
    return saved;
}

bool VeskObject::Load(VeskStream& stream) {
    switch (ReadSection(stream, Header())) {
    case SectionEnd::Closed:
        return true;
    case SectionEnd::StreamEnded: {
        String title = GetTitle();
        ShowMessage(FormatString1(kEndedEarly, title.IsEmpty() ? String("The file") : title),
                    kMessageInformation);
        return true;
    }
    case SectionEnd::Failed:
    case SectionEnd::Discarded:
        break;
    }
    return false;
}

bool VeskObject::LoadComplete(VeskStream& stream) {
    return ReadSection(stream, Header()) == SectionEnd::Closed;
}

VeskObject::SectionEnd VeskObject::ReadSection(VeskStream& stream, const Header& openingHeader) {
    // A binary object read as text would come out empty and could later be saved over its file.
    if (HasFlags(ObjectFlags::Binary)) {
        ShowMessage(kBinaryRefused, kMessageInformation);
        return SectionEnd::Failed;
    }
    SectionDepthScope depth;
    if (depth.Outermost())
        BeginOutermostLoad();
    if (depth.TooDeep()) {
        ShowMessage(kNestedTooDeeply, kMessageInformation);
        return SectionEnd::Failed;
    }
    // Each running load keeps its own: a nested load of another file must not move it.
    Header lastHeaderRead = openingHeader;
    MemoryStream line;
    for (std::int64_t lineStart = stream.Tell(); stream.GetLine(line); lineStart = stream.Tell()) {
        if (line.HasLabel()) {
            Label label;
            line.ReadLabel(label);
            switch (ParseArg(stream, line, label.id)) {
            case kParseEnd:
                return SectionEnd::Closed;
            case kParseError:
                return SectionEnd::Failed;
            case kParseSkipSection:
                stream.SkipToEnd(lastHeaderRead);
                return SectionEnd::Closed;
            case kParseDiscard:
                stream.SkipToEnd(lastHeaderRead);
                return SectionEnd::Discarded;
            default:
                break;
            }
        } else if (line.AtHeader()) {
            Header header;
            line.ReadHeader(header);
            lastHeaderRead = header;
            int code = ParseArg(stream, line, header.id);
            if (code == kParseEnd)
                return SectionEnd::Closed;
            if (code == kParseError)
                return SectionEnd::Failed;
            if (code == kParseDiscard)
                return SectionEnd::Discarded;
            if (code != kParseNotTaken)
                continue;
            ObjectForHeader child = TheObjectRegistry().ObjectFor(*this, header.id);
            if (!child.object)
                stream.SkipToEnd(header);
            else if (ReadChildSection(this, child.object, child.isNew, stream, header, lineStart) ==
                     SectionEnd::Failed)
                return SectionEnd::Failed;
        }
    }
    return CloseCutSection(stream, openingHeader);
}

VeskObject::SectionEnd VeskObject::CloseCutSection(VeskStream& stream,
                                                   const Header& openingHeader) {
    // What was read is kept as the closing header would have left it: an embedded object is
    // finished as its file wrote it, a referring one reads the file it names. Left open, an
    // object would lack what its end builds (a model's bones, a key's place in its channel)
    // and a referring one would keep a name as written, which a save would take for a path.
    const std::int32_t closingId =
        openingHeader.name.IsEmpty() ? -1
                                     : HeaderId(String::Concat(String("END"), openingHeader.name));
    if (closingId < 0)
        return SectionEnd::StreamEnded;
    MemoryStream noValues;
    switch (ParseArg(stream, noValues, closingId)) {
    case kParseError:
        return SectionEnd::Failed;
    case kParseDiscard:
        return SectionEnd::Discarded;
    default:
        return SectionEnd::StreamEnded;
    }
}

VeskObject::SectionEnd VeskObject::ReadChildSection(VeskObject* into, VeskObject* child, bool isNew,
                                                    VeskStream& stream, const Header& header,
                                                    std::int64_t sectionStart) {
    // Linking an object that is already in a list again would cut or loop that list (a file
    // that names one folder twice); its section is read into it where it is.
    if (!child->IsLinked())
        into->AddChildQuiet(child);
    SectionEnd end = child->ReadSection(stream, header);
    if (end != SectionEnd::Discarded)
        return end;
    if (isNew) {
        const std::int64_t sectionEnd = stream.Tell();
        if (sectionStart >= 0 && sectionEnd > sectionStart &&
            stream.Seek(sectionStart, VeskStream::kFromStart)) {
            std::string section(static_cast<std::size_t>(sectionEnd - sectionStart), '\0');
            section.resize(stream.Read(section.data(), section.size()));
            stream.Seek(sectionEnd, VeskStream::kFromStart);
            // A section that names a file which could not be read is kept whoever holds it.
            if (child->HasFlags(kReferenceUnread) &&
                EndsWithClosingHeader(section, header.name.CStr())) {
                KeepSectionInPlace(*into, child, std::move(section));
                TellReferenceKeptUnread();
            } else {
                if (!stream.IsBinary())
                    CloseSectionText(section);
                into->KeepDroppedSection(*child, std::move(section));
            }
        }
        // The holder was told of the link (ChildLinked); it hears of the removal too, so that
        // nothing it keeps (a group's material, say) points at the dropped object.
        into->ChildRemoved(child);
        child->UnlinkQuietly();
        DeleteChain(child);
    }
    return SectionEnd::Closed;
}

int VeskObject::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kHeaderChild:
    case kHeaderSibling: {
        VeskObject* into = id == kHeaderChild ? this : parent_;
        if (!into)
            return kParseNotTaken; // a top object has no siblings: the wrapper is skipped
        Header wrapped;
        ObjectForHeader child = ResolveWrappedHeader(*this, *into, stream, wrapped);
        if (!child.object)
            return kParseTaken;
        // Not taken after a load: the loader then skips to the wrapper's closing header.
        // The wrapper's lines are not the object's section: nothing of it is kept.
        return ReadChildSection(into, child.object, child.isNew, stream, wrapped, -1) ==
                       SectionEnd::Failed
                   ? kParseTaken
                   : kParseNotTaken;
    }
    case kLabelName: {
        String name;
        if (line.ReadLine(name))
            SetName(name);
        return kParseTaken;
    }
    case kLabelExpanded:
    case kLabelSelected: {
        bool value = false;
        line.ReadBool(value);
        std::uint32_t flag = id == kLabelExpanded ? ObjectFlags::Expanded : ObjectFlags::Selected;
        if (value)
            SetFlags(flag);
        else
            ClearFlags(flag);
        return kParseTaken;
    }
    default:
        return kParseNotTaken;
    }
}
