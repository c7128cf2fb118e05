// The window records of model windows in a project's window placements.
#include "app/Project.h"

#include "app/WindowRecords.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"

#include <memory>

namespace {

// The reopened model window as the record's reader sees it: the fields go to its newest view
// through the workspace.
class FigureWindowFields : public WindowRecordTarget {
public:
    explicit FigureWindowFields(CVeskDoc& document) : document_(document) {}
    void ReadWindowRecordField(std::int32_t label, VeskStream& values) override {
        Host().Workspace().ReadWindowRecordField(document_, label, values);
    }

private:
    CVeskDoc& document_;
};

} // namespace

std::int32_t Project::ReopenFigureWindows(VeskStream& stream) {
    std::unique_ptr<FigureWindowFields> window;
    return ReadWindowRecordLines(
        stream, [&](const String& name, const String&) -> WindowRecordTarget* {
            ObjectCacheContainer* folder = GetObjectsFolder();
            VeskObject* model =
                folder ? FindRecordedObject(*folder, name, kTypeFigureCache) : nullptr;
            CVeskDoc* document = model ? Host().Workspace().OpenObjectWindow(*model) : nullptr;
            if (!document)
                return nullptr;
            window = std::make_unique<FigureWindowFields>(*document);
            return window.get();
        });
}
