// The window records of material windows in a project's window placements.
#include "app/Project.h"

#include "foundation/LocateFile.h"
#include "foundation/MemoryStream.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "platform/HostServices.h"

namespace {

constexpr std::int32_t kHeaderEndWindow = 1365;

// The material a record names: an embedded material by its name, one kept in a file by the
// file's stored reference.
MaterialCache* FindRecordMaterial(const Project& project, String name) {
    MaterialCacheContainer* folder = project.GetMaterialsFolder();
    if (!folder)
        return nullptr;
    if (VeskObject* embedded = folder->FindChild(name, MaterialCache::kTypeId))
        return static_cast<MaterialCache*>(embedded);
    FindFile(name);
    return static_cast<MaterialCache*>(
        folder->FindChild(name.FromReference(), MaterialCache::kTypeId));
}

} // namespace

void Project::ReadMaterialWindow(VeskStream& stream) {
    CVeskDoc* document = nullptr;
    MemoryStream line;
    while (stream.GetLine(line)) {
        if (line.HasLabel()) {
            Label label;
            line.ReadLabel(label);
            if (label.id == kLabelName) {
                String name("");
                line.ReadLine(name);
                MaterialCache* material = FindRecordMaterial(*this, name);
                if (!material)
                    return;
                document = material->OpenDocument();
                if (!document)
                    return;
            } else if (document) {
                Host().Workspace().ReadWindowRecordField(*document, label.id, line);
            }
        } else if (line.AtHeader()) {
            Header header;
            line.ReadHeader(header);
            if (header.id == kHeaderEndWindow)
                return;
        }
    }
}
