// libFuzzer target: the input opened as a project file beside the seed folder's models,
// actions, materials and choreographies, which its references may name, then deleted. Its
// window placements are read as the editors read them, into records with no window.
#include "DocumentFuzz.h"

#include "animation/ActionCacheContainer.h"
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "app/WindowRecords.h"
#include "editors/ActionWindowRecord.h"
#include "editors/ChorWindowRecord.h"
#include "foundation/VeskStream.h"
#include "materials/MaterialCacheContainer.h"
#include "model/ObjectCacheContainer.h"

namespace {

// Takes each field's values as a reopened view reads them.
class HeadlessWindowRecord : public WindowRecordTarget {
public:
    void ReadWindowRecordField(std::int32_t label, VeskStream& values) override {
        if (label >= kLabelFrontView && label <= kLabelBirdsEyeView) {
            const int angle = label - kLabelFrontView;
            values.ReadFloat(record.zoom[angle])
                .ReadFloat(record.panX[angle])
                .ReadFloat(record.panY[angle]);
            if (label == kLabelBirdsEyeView)
                values.ReadFloat3(record.birdsEye[0], record.birdsEye[1], record.birdsEye[2]);
        } else if (label == kLabelCurrentView) {
            values.ReadShort(record.currentView);
        } else if (label == kLabelViewMode) {
            values.ReadUShort(record.mode);
        } else if (label == kLabelWindowPosition) {
            WindowPlacementRecord& placement = record.placement;
            values.ReadInt(placement.flags).ReadInt(placement.showCommand);
            for (std::int32_t* value :
                 {&placement.minimizedX, &placement.minimizedY, &placement.maximizedX,
                  &placement.maximizedY, &placement.left, &placement.top, &placement.right,
                  &placement.bottom})
                values.ReadLong(*value);
        } else {
            bool on = false;
            values.ReadBool(on);
        }
    }
    WindowRecord record;
};

// The object a record names in the folder, which the window would show.
WindowRecordReader RecordReader(VeskObject* (*folder)(Project&), int typeId) {
    return [folder, typeId](Project& project, VeskStream& stream) {
        HeadlessWindowRecord window;
        return ReadWindowRecordLines(
            stream, [&](const String& name, const String&) -> WindowRecordTarget* {
                VeskObject* holder = folder(project);
                return holder && FindRecordedObject(*holder, name, typeId) ? &window : nullptr;
            });
    };
}

void RegisterHeadlessWindowRecords() {
    constexpr int kTypeFigureCache = 14;
    constexpr int kTypeMaterialCache = 18;
    RegisterWindowRecord(
        kWindowKindFigure, kHeaderFigureWindow,
        RecordReader([](Project& p) -> VeskObject* { return p.GetObjectsFolder(); },
                     kTypeFigureCache));
    // The action and choreography editors' own readers are Qt-free: they ask the headless
    // workspace to open.
    RegisterWindowRecord(kWindowKindAction, kHeaderActionWindow, ReopenActionWindows);
    RegisterWindowRecord(kWindowKindChor, kHeaderChorWindow, ReopenChorWindows);
    RegisterWindowRecord(
        kWindowKindMaterial, kHeaderMaterialWindow,
        RecordReader([](Project& p) -> VeskObject* { return p.GetMaterialsFolder(); },
                     kTypeMaterialCache));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    static const bool registered = (RegisterHeadlessWindowRecords(), true);
    (void)registered;
    OpenCommandLineDocument(WriteFuzzInput("Fuzz.prj", data, size));
    delete GetCurrentProject();
    return 0;
}
