// The report of an open project, the same for `vesk --print` and for the desktop program's
// control folder, so that what a test reads of the live program is what it reads of a file.
#include "ProjectReport.h"

#include "ActionReport.h"
#include "CameraLightLines.h"
#include "ChannelItemLines.h"
#include "ChorChannelLines.h"
#include "MaterialLines.h"
#include "ModelReport.h"
#include "MuscleChannelLines.h"
#include "ObjectTreeText.h"
#include "PlacedObjectLines.h"
#include "StateReport.h"

#include "app/Project.h"

std::string ProjectReport(const Project& project, const PrintOptions& options) {
    std::string text = ObjectTreeText(project) + ModelReport(project) + ActionReport(project);
    if (options.frame || options.at)
        text += StateReport(project, options,
                            {ChorChannelLines, ChannelItemLines, MuscleChannelLines,
                             PlacedObjectLines, CameraLightLines, MaterialLines});
    return text;
}
