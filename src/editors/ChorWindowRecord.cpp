// The reader of choreography windows' records in a project's window placements.
#include "editors/ChorWindowRecord.h"

#include "app/Project.h"
#include "app/WindowRecords.h"
#include "choreography/Chor.h"
#include "foundation/MemoryStream.h"
#include "foundation/VeskStream.h"
#include "platform/HostServices.h"

namespace {

// The project's choreography of a record's name: as written (an embedded one's plain name),
// else by the file it refers to.
Chor* FindRecordedChor(const Project& project, const String& storedName) {
    if (storedName.IsEmpty())
        return nullptr;
    const String path = storedName.FromReference();
    for (VeskObject* child = project.GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* chor = dynamic_cast<Chor*>(child);
        if (chor && (chor->GetStoredName().Equals(storedName) || chor->GetName().Equals(path)))
            return chor;
    }
    return nullptr;
}

} // namespace

// The Name opens the window; labels before it have no view to go to and are passed over, as are
// the remaining lines of a record whose choreography or window cannot be had.
std::int32_t ReopenChorWindows(Project& project, VeskStream& stream) {
    WorkspaceHost& workspace = Host().Workspace();
    CVeskDoc* document = nullptr;
    bool left = false;
    MemoryStream line;
    while (stream.GetLine(line)) {
        if (IsHeaderLine(line)) {
            Header header;
            line.ReadHeader(header);
            return header.id == kHeaderEndWindow ? 0 : header.id;
        }
        if (left || !line.HasLabel())
            continue;
        Label label;
        line.ReadLabel(label);
        if (document) {
            workspace.ReadWindowRecordField(*document, label.id, line);
        } else if (label.id == kLabelWindowName) {
            String name("");
            line.ReadLine(name);
            Chor* chor = FindRecordedChor(project, name);
            document = chor ? workspace.OpenObjectWindow(*chor) : nullptr;
            left = !document;
        }
    }
    return 0;
}
