// Importing a choreography file into the project.
#include "app/Project.h"

#include "choreography/Chor.h"
#include "foundation/MemoryStream.h"
#include "foundation/ShellMessages.h"
#include "platform/WaitCursor.h"

namespace {

constexpr const char* kInvalidChorFile = "Invalid choreography file: %1";

} // namespace

Chor* Project::LoadChoreographyFile(const String& path) {
    WaitCursor wait;
    Chor* chor = new Chor;
    if (!chor)
        return nullptr;
    auto refuse = [&](bool tellUser) -> Chor* {
        if (tellUser)
            ShowMessage(FormatString1(kInvalidChorFile, path), kMessageInformation);
        delete chor;
        return nullptr;
    };
    if (!chor->IsFileOfKind(path))
        return refuse(true);
    AppendChild(chor);
    chor->SetName(path);
    chor->ClearEmbedded();
    String name(path);
    MemoryStream file;
    if (!file.OpenFile(name, VeskStream::kRead | VeskStream::kBinaryMarker))
        return refuse(false);
    chor->SetName(name);
    chor->SetFlags(ObjectFlags::HasFile);
    // A file cut short or failing part-way leaves no half-read choreography behind.
    if (!chor->ReadChorFile(file))
        return refuse(true);
    chor->AfterLoad();
    chor->AddToProjectTree(true);
    return chor;
}
