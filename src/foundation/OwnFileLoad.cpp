// The steps of reading an own file that do not depend on the object's kind.
#include "foundation/OwnFileLoad.h"

#include "foundation/FileReference.h"

bool LoadOwnFile(VeskObject& object, VeskStream& stream, bool& reading) {
    ReferenceFolderScope folder(object.GetName());
    reading = true;
    const bool complete = object.LoadComplete(stream);
    reading = false;
    // Damaged data fails the file even where a reader went on past it.
    return complete && !stream.IsDamaged();
}

int RefuseOwnFileOutOfMemory() {
    ShowOutOfMemory();
    return DropOrStopLoading();
}

int RefuseOwnFile(const char* invalidText, const String& path) {
    // The file failed because the user stopped reading it: it is not invalid.
    if (LoadStoppedByUser())
        return kParseError;
    ShowMessage(FormatString1(invalidText, path), kMessageInformation);
    return DropOrStopLoading();
}
