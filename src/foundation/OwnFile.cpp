// Writing an object's own file and the choices of a load that cannot keep an object.
#include "foundation/OwnFile.h"

#include "foundation/FileReference.h"
#include "foundation/FileStream.h"
#include "foundation/ModifiedMarks.h"
#include "foundation/ShellMessages.h"

namespace {

constexpr const char* kContinueLoading = "Continue loading project?";
constexpr const char* kFileNotWritten = "Unable to save %1. The file on disk was left as it was.";

} // namespace

bool WriteOwnFile(VeskObject& object, std::int32_t header, std::int32_t endHeader,
                  const std::function<void(VeskStream&)>& writeBody) {
    String path = object.GetName();
    ModifiedMarks marks(object);
    std::uint32_t mode = VeskStream::kBinaryMarker;
    if (object.HasFlags(ObjectFlags::Binary))
        mode |= VeskStream::kBinary;
    FileStream file;
    bool written = false;
    if (file.Open(path, mode)) {
        file.WriteHeader(Header(header)).WriteLineEnd();
        {
            ReferenceFolderScope folder(object.GetName());
            writeBody(file);
        }
        file.WriteHeader(Header(endHeader)).WriteLineEnd();
        if (file.IsFailed())
            file.Discard();
        else
            file.Close();
        written = !file.IsFailed();
    }
    if (!written) {
        marks.Restore();
        ShowMessage(FormatString1(kFileNotWritten, path), kMessageInformation);
    }
    return written;
}

int DropOrStopLoading() {
    return ShowMessage(kContinueLoading, kMessageYesNo) == kAnswerYes ? kParseDiscard : kParseError;
}

void ClearModifiedMarks(VeskObject& object) {
    object.ClearModified();
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        ClearModifiedMarks(*child);
}
