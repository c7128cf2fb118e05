// The tree-order walk of the state report and the paths and values of its lines.
#include "StateReport.h"

#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "foundation/NumberText.h"
#include "materials/MaterialCacheContainer.h"
#include "model/ObjectCacheContainer.h"

namespace {

// Tells ReportPath where to stop climbing: at the project itself or at its object, action or
// material container. A parent with another type id becomes part of the path.
bool IsProjectLevel(const VeskObject& object) {
    switch (object.GetTypeId()) {
    case Project::kTypeId:
    case ObjectCacheContainer::kTypeId:
    case ActionCacheContainer::kTypeId:
    case MaterialCacheContainer::kTypeId:
        return true;
    default:
        return false;
    }
}

// Depth first, parent before children: the parts run on an object in the order of the list before
// its first child is visited, so the lines of one object stay together. A part that does not
// handle the object's kind is expected to append nothing.
void Walk(const VeskObject& object, const PrintOptions& options,
          std::initializer_list<StateLines> parts, std::string& text) {
    for (StateLines part : parts)
        part(object, options, text);
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        Walk(*child, options, parts, text);
}

} // namespace

std::string StateReport(const VeskObject& project, const PrintOptions& options,
                        std::initializer_list<StateLines> parts) {
    std::string text;
    Walk(project, options, parts, text);
    return text;
}

// Built from the object upwards, each title put in front. For "Hand" below "Arm" below the object
// container the path grows from "Hand" to "Arm/Hand" and ends there. The object's own title is
// taken before any test, so a project-level object still gives its title.
std::string ReportPath(const VeskObject& object) {
    std::string path = object.GetTitle().CStr();
    for (const VeskObject* above = object.GetParent(); above && !IsProjectLevel(*above);
         above = above->GetParent())
        path = std::string(above->GetTitle().CStr()) + "/" + path;
    return path;
}

std::string ReportValue(float value) {
    char buffer[kFloatTextSize];
    std::size_t length = FormatFloatG(value, buffer, sizeof buffer);
    // The string is cut by the returned length, so it does not rely on a terminator in the buffer.
    return std::string(buffer, length);
}
