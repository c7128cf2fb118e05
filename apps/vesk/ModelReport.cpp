// Counts of what each model of a project was loaded with, and of the patches it gives.
#include "ModelReport.h"

#include "ImageMapLines.h"
#include "StateReport.h"

#include "app/Project.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

namespace {

std::string Counted(int count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string ModelLine(FigureCache& model) {
    // The patches the first drawing would use: those the file listed, found again only when
    // the file listed none or the spline network changed since.
    model.FindPatches();
    int splines = 0;
    for (ListNode* node = model.splines; node; node = node->next)
        ++splines;
    int segments = 0;
    ForEachBoneCache(model.GetFirstChildCache(),
                     [&](BoneCache* cache) { segments += cache->AsSegmentCache() != nullptr; });
    int groups = 0;
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling())
        groups += child->GetTypeId() == kTypeGroupObject;
    return "Model " + std::string(model.GetTitle().CStr()) + ": " +
           Counted(splines, "spline", "splines") + ", " +
           Counted(model.CountCPs(), "control point", "control points") + ", " +
           Counted(model.patches.count, "patch", "patches") + ", " +
           Counted(segments, "segment", "segments") + ", " + Counted(groups, "group", "groups") +
           "\n" + ImageMapLine(model);
}

// Each point as the file holds it, spline by spline: a check of the views takes its places
// from here, not from the program that draws them.
std::string PointLines(FigureCache& model) {
    std::string lines;
    const std::string start = "Model " + std::string(model.GetTitle().CStr()) + " point ";
    ForEachModelPoint(model.splines, [&](const ControlPoint* point) {
        lines += start + std::to_string(point->cpid) + " = " + ReportValue(point->position.x) +
                 " " + ReportValue(point->position.y) + " " + ReportValue(point->position.z) + "\n";
    });
    return lines;
}

} // namespace

std::string ModelReport(const Project& project) {
    std::string text;
    for (VeskObject* object = project.GetObjectsFolder()->GetFirstChild(); object;
         object = object->GetNextSibling()) {
        if (object->GetTypeId() == kTypeFigureCache)
            text += ModelLine(static_cast<FigureCache&>(*object)) +
                    PointLines(static_cast<FigureCache&>(*object));
    }
    return text;
}
