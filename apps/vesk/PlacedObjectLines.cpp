// The world position of each placed object at the report's frame.
#include "PlacedObjectLines.h"

#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"

void PlacedObjectLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    if (!options.frame || !dynamic_cast<const Chor*>(object.GetParent()))
        return;
    const auto* placed = dynamic_cast<const ScriptObject*>(&object);
    if (!placed)
        return;
    // Evaluation binds and times the object's actions and poses it, nothing the file or the
    // tree holds.
    auto& evaluated = const_cast<ScriptObject&>(*placed);
    const float frame = *options.frame;
    evaluated.UpdateActiveActions(frame);
    evaluated.RebindActions();
    evaluated.SetActionTimes(frame);
    evaluated.ClearFlags(ObjectFlags::Evaluated);
    evaluated.EvaluateChannels();
    const Matrix34 placement = MultiplyMatrix(evaluated.restMatrix, evaluated.ComputePoseMatrix());
    text += ReportPath(object) + " position = " + ReportValue(placement.row[0].w) + " " +
            ReportValue(placement.row[1].w) + " " + ReportValue(placement.row[2].w) + "\n";
}
