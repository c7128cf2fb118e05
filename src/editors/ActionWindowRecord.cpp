// The reader of action windows' records in a project's window placements.
#include "editors/ActionWindowRecord.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/WindowRecords.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"

#include <memory>

namespace {

// The reopened window as the record's reader sees it: the fields go to the newest view of its
// document through the workspace.
class ActionWindowFields : public WindowRecordTarget {
public:
    explicit ActionWindowFields(CVeskDoc& document) : document_(document) {}
    void ReadWindowRecordField(std::int32_t label, VeskStream& values) override {
        Host().Workspace().ReadWindowRecordField(document_, label, values);
    }

private:
    CVeskDoc& document_;
};

} // namespace

std::int32_t ReopenActionWindows(Project& project, VeskStream& stream) {
    std::unique_ptr<ActionWindowFields> window;
    return ReadWindowRecordLines(
        stream, [&](const String& name, const String& figureName) -> WindowRecordTarget* {
            VeskObject* actions = project.GetActionsFolder();
            VeskObject* models = project.GetObjectsFolder();
            VeskObject* action =
                actions ? FindRecordedObject(*actions, name, ActionCache::kTypeId) : nullptr;
            VeskObject* model = action && models
                                    ? FindRecordedObject(*models, figureName, kTypeFigureCache)
                                    : nullptr;
            CVeskDoc* document =
                model ? Host().Workspace().OpenActionWindow(*action, *model) : nullptr;
            if (!document)
                return nullptr;
            window = std::make_unique<ActionWindowFields>(*document);
            return window.get();
        });
}
