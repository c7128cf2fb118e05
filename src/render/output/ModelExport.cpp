// The model's Export command: the file asked for through the host, the extension remembered in
// the profile, and the model's surface written at rest through the DXF polygon output.
#include "foundation/FileDialogs.h"
#include "foundation/ProfileHelpers.h"
#include "foundation/StringMessages.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HostServices.h"
#include "platform/ids/RenderStringIds.h"
#include "render/output/PolyRenderInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The extension is kept in a buffer of 256 characters with its terminator.
constexpr int kLongestExtension = 255;

// What binding another figure changes in a segment definition, to be put back afterwards.
struct SegmentBinding {
    SegmentCache* segment;
    Bone* boundInstance;
    CPModifierTable* modifierTable;
    Vec3* previousPositions;
    std::uint32_t previousPositionCount;
    Matrix34 boneMatrix;
};

// Binds the model to `figure` for as long as it lives, then gives the segment definitions back
// to the figure they were bound to; cached positions are recomputed both times.
class TemporaryBinding {
public:
    TemporaryBinding(FigureCache& model, Figure& figure) : model_(model) {
        ForEachBoneInTree(figure.FirstChildBone(), [&](Bone* bone) {
            SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
            if (segment)
                saved_.push_back({segment, segment->boundInstance, segment->modifierTable,
                                  segment->previousPositions, segment->previousPositionCount,
                                  segment->boneMatrix});
        });
        ForgetScreenPositions();
        model.BindFigure(&figure);
    }
    ~TemporaryBinding() {
        for (const SegmentBinding& binding : saved_) {
            SegmentCache& segment = *binding.segment;
            segment.boundInstance = binding.boundInstance;
            segment.modifierTable = binding.modifierTable;
            segment.previousPositions = binding.previousPositions;
            segment.previousPositionCount = binding.previousPositionCount;
            segment.boneMatrix = binding.boneMatrix;
            ++segment.worldGeneration;
            ++segment.screenGeneration;
        }
        ForgetScreenPositions();
    }
    TemporaryBinding(const TemporaryBinding&) = delete;
    TemporaryBinding& operator=(const TemporaryBinding&) = delete;

private:
    // Points of no segment keep their stamps; their screen positions are dropped by hand.
    void ForgetScreenPositions() {
        ForEachModelPoint(model_.splines,
                          [](ControlPoint* point) { point->flags &= ~CP_SCREEN_CACHE_BITS; });
    }

    FigureCache& model_;
    std::vector<SegmentBinding> saved_;
};

} // namespace

bool FigureCache::Export() {
    const String defaultName = String::Concat(GetName().WithoutExtension(), ".dxf");
    String extension;
    ProfileReadString(extension, "Files", "Last EXP Name", "dxf");
    extension = extension.Left(kLongestExtension);

    FileDialogRequest request;
    request.title = LoadStringCopy(kStringExportModelAs).CStr();
    request.filter = LoadStringCopy(kStringDXFFilter).CStr();
    request.defaultExtension = extension.CStr();
    request.save = true;
    request.flags = kFileDialogOverwritePrompt | kFileDialogHideReadOnly |
                    kFileDialogPathMustExist | kFileDialogExplorer;
    request.filterIndex = FindFilterIndex(String(request.filter.c_str()), extension);
    std::string chosen = defaultName.CStr();
    if (!Host().RunFileDialog(request, chosen))
        return false;
    // The dialog leaves the extension of the name chosen, when it has one, in the buffer.
    const String path(chosen.c_str());
    const String chosenExtension = path.GetExtension();
    if (chosenExtension.GetLength() > 0)
        extension = chosenExtension.Left(kLongestExtension);
    ProfileWriteString("Files", "Last EXP Name", extension);
    const String target = String::Concat(String::Concat(path.WithoutExtension(), "."), extension);

    std::unique_ptr<Figure> figure(Figure::FigureFromCache(this, nullptr, false));
    if (!figure || CompareNoCase(extension.CStr(), "DXF") != 0)
        return false;
    std::unique_ptr<DXFRenderInfo> output(new DXFRenderInfo);
    if (!output)
        return false;
    TemporaryBinding binding(*this, *figure);
    FindPatches();
    return output->ExportModel(target, *this) == 1;
}
