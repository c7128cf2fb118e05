// The reader of action windows' records in a project's window placements.
#include "editors/ActionWindowRecord.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/WindowRecords.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/VeskStream.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"

namespace {

// The object a record's label line names among the folder's children of the type.
VeskObject* FindNamedInFolder(VeskObject* folder, MemoryStream& line, int typeId) {
    String name("");
    line.ReadLine(name);
    return folder ? FindRecordedObject(*folder, name, typeId) : nullptr;
}

} // namespace

// The record is read in the writer's order: Name, then FigureName, which opens the window, then
// the view's fields. A record that breaks that order, or names what the project lacks, opens
// nothing; its remaining lines are passed over up to the next header.
std::int32_t ReopenActionWindows(Project& project, VeskStream& stream) {
    WorkspaceHost& workspace = Host().Workspace();
    VeskObject* action = nullptr;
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
        } else if (label.id == kLabelWindowName && !action) {
            action = FindNamedInFolder(project.GetActionsFolder(), line, ActionCache::kTypeId);
            left = !action;
        } else if (label.id == kLabelFigureName) {
            VeskObject* model =
                action ? FindNamedInFolder(project.GetObjectsFolder(), line, kTypeFigureCache)
                       : nullptr;
            document = model ? workspace.OpenActionWindow(*action, *model) : nullptr;
            left = !document;
        }
        // Other labels before the window exists have no view to go to.
    }
    return 0;
}
