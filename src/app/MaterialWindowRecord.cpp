// The window records of material windows in a project's window placements.
#include "app/Project.h"

#include "app/WindowRecords.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "platform/HostServices.h"

#include <memory>

namespace {

// The opened material window as the record's reader sees it: the fields go to its newest view
// through the workspace.
class MaterialWindowFields : public WindowRecordTarget {
public:
    explicit MaterialWindowFields(CVeskDoc& document) : document_(document) {}
    void ReadWindowRecordField(std::int32_t label, VeskStream& values) override {
        Host().Workspace().ReadWindowRecordField(document_, label, values);
    }

private:
    CVeskDoc& document_;
};

} // namespace

std::int32_t Project::ReadMaterialWindow(VeskStream& stream) {
    std::unique_ptr<MaterialWindowFields> window;
    return ReadWindowRecordLines(
        stream, [&](const String& name, const String&) -> WindowRecordTarget* {
            MaterialCacheContainer* folder = GetMaterialsFolder();
            VeskObject* material =
                folder ? FindRecordedObject(*folder, name, MaterialCache::kTypeId) : nullptr;
            CVeskDoc* document =
                material ? static_cast<MaterialCache*>(material)->OpenDocument() : nullptr;
            if (!document)
                return nullptr;
            window = std::make_unique<MaterialWindowFields>(*document);
            return window.get();
        });
}
