// libFuzzer target: the input imported as a segment file into a small model with splines, which
// is then used as after any import.
#include "DocumentFuzz.h"

#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"

namespace {

// Two splines crossing at a shared identifier range, in one segment.
void AddSplines(FigureCache& model) {
    SegmentCache* segment = model.AddDefaultSegment("Bone1");
    for (float y : {0.0f, 5.0f}) {
        ListNode* node = AppendListNode(model.splines);
        ControlPoint* last = nullptr;
        for (float x : {0.0f, 3.0f, 6.0f}) {
            last = model.InsertCPAfter(last, Vec3(x, y, 0), false);
            if (!node->item)
                node->item = last;
            segment->AssignCP(last);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessHost& host = FuzzHost();
    String path = WriteFuzzInput("Fuzz.seg", data, size);
    FigureCache* model = new FigureCache;
    AddSplines(*model);
    host.ScriptFileDialogAnswer(std::string(path.CStr()));
    model->ImportSegmentFile(nullptr);
    ExerciseModel(*model);
    delete model;
    return 0;
}
