// Writing an object's own file and the choices of a load that cannot keep an object.
#include "foundation/OwnFile.h"

#include "foundation/FileNames.h"
#include "foundation/FileReference.h"
#include "foundation/FileStream.h"
#include "foundation/KeptSections.h"
#include "foundation/KeywordIds.h"
#include "foundation/ModifiedMarks.h"
#include "foundation/StringMessages.h"

namespace {

// Saves objects inside their parent's document or in files of their own, and settles how a load
// goes on when an object cannot be kept. SaveOwnFileSection writes the section and hands over to
// WriteOwnFile when the object is not embedded and something in it changed. On the load side, two
// flags shared by the functions remember the user's No and a message already shown.
// BeginOutermostLoad resets both, so it has to run before an outermost load asks or tells
// anything.
constexpr const char* kContinueLoading = "Continue loading project?";
constexpr const char* kFileNotWritten = "Unable to save %1. The file on disk was left as it was.";
constexpr const char* kReferenceKeptUnread =
    "The files that could not be read stay named as they were, unread: once they are back, "
    "opening the project again reads them.";

} // namespace

bool WriteOwnFile(VeskObject& object, std::int32_t header, std::int32_t endHeader,
                  const std::function<void(VeskStream&)>& writeBody) {
    String path = object.GetName();
    // Captured before anything is written, so that a failure at any later step can bring the marks
    // back.
    ModifiedMarks marks(object);
    std::uint32_t mode = VeskStream::kBinaryMarker;
    if (object.HasFlags(ObjectFlags::Binary))
        mode |= VeskStream::kBinary;
    FileStream file;
    file.AskBeforeReplacingChanges();
    bool written = false;
    // A name that is no full path of this machine (one read as written, a Windows path) would
    // land in whatever folder the program runs in, where its reference never leads.
    if (IsMachinePath(path.CStr()) && file.Open(path, mode)) {
        file.WriteHeader(Header(header)).WriteLineEnd();
        {
            ReferenceFolderScope folder(object.GetName());
            writeBody(file);
        }
        file.WriteHeader(Header(endHeader)).WriteLineEnd();
        // Asked after the closing header, so a failure in any earlier write discards the new file.
        // The state is read once more after Close, before the save counts as written.
        if (file.IsFailed())
            file.Discard();
        else
            file.Close();
        written = !file.IsFailed();
    }
    if (!written) {
        marks.Restore();
        if (!file.DeclinedByUser())
            TellFileNotWritten(path);
    }
    return written;
}

void TellFileNotWritten(const String& path) {
    ShowMessage(FormatString1(kFileNotWritten, path), kMessageInformation);
}

bool SaveOwnFileSection(VeskObject& object, VeskStream& stream, std::int32_t header,
                        std::int32_t endHeader, std::int32_t fileHeader, std::int32_t endFileHeader,
                        const std::function<void(VeskStream&)>& writeBody) {
    stream.WriteHeader(Header(header)).WriteLineEnd();
    bool saved = true;
    if (object.IsEmbedded()) {
        stream.WriteLabel(Label(kLabelName)).WriteString(object.GetName()).WriteLineEnd();
        stream.WriteLabel(Label(kLabelEmbedded)).WriteBool(true).WriteLineEnd();
        writeBody(stream);
    } else {
        stream.WriteLabel(Label(kLabelName))
            .WriteString(object.GetName().ToReference())
            .WriteLineEnd();
        // An unchanged subtree leaves its file alone and counts as saved.
        if (object.IsSubtreeModified())
            saved = WriteOwnFile(object, fileHeader, endFileHeader, writeBody);
    }
    // Written even when the own file failed, so the section in the surrounding document is still
    // closed.
    stream.WriteHeader(Header(endHeader)).WriteLineEnd();
    return saved;
}

namespace {

// Files are read on the user-interface thread only.
bool stoppedByUser = false;
bool toldReferenceKept = false;

} // namespace

int DropOrStopLoading() {
    // One No holds for the objects that follow: they get kParseError without another question.
    if (stoppedByUser)
        return kParseError;
    return AskToContinueLoading(kContinueLoading) ? kParseDiscard : kParseError;
}

bool AskToContinueLoading(const char* question) {
    if (ShowMessage(question, kMessageYesNo) == kAnswerYes)
        return true;
    stoppedByUser = true;
    return false;
}

bool LoadStoppedByUser() {
    return stoppedByUser;
}

// Without this reset, a No given in an earlier load would make DropOrStopLoading refuse unasked.
void BeginOutermostLoad() {
    stoppedByUser = false;
    toldReferenceKept = false;
}

void TellReferenceKeptUnread() {
    if (toldReferenceKept)
        return;
    toldReferenceKept = true;
    ShowMessage(kReferenceKeptUnread, kMessageInformation);
}

int ShortcutToAnswer(VeskObject& shortcut, const void* definition, const String& written) {
    if (definition)
        return kParseTaken;
    // An empty name leads to no file that could come back, so that shortcut is dropped without the
    // flag.
    if (!written.IsEmpty())
        shortcut.SetFlags(kReferenceUnread);
    return kParseDiscard;
}

void ClearModifiedMarks(VeskObject& object) {
    // A mark set by the read itself stays, and the walk still goes on into the children.
    if (!object.HasFlags(ObjectFlags::ChangedWhileRead))
        object.ClearModified();
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        ClearModifiedMarks(*child);
}
