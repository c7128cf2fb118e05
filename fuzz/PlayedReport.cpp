// The rig, the played report and the comparison of two reports.
#include "PlayedReport.h"

#include "ActionReport.h"
#include "CameraLightLines.h"
#include "ChannelItemLines.h"
#include "ChorChannelLines.h"
#include "MuscleChannelLines.h"
#include "ObjectTreeText.h"
#include "PlacedObjectLines.h"
#include "StateReport.h"

#include "DocumentFuzz.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

#include <cstdio>
#include <cstdlib>

// Needs CopySeedFolder to have run, since the model is read from the scratch folder. When it
// cannot be loaded, the answer is null and the project gets no choreography.
Figure* PlaceRig(Project& project) {
    String path = SeedPath("Puppet.mdl");
    FigureCache* model = FindOrLoadModelFile(path, project.GetObjectsFolder(), false);
    if (!model)
        return nullptr;
    Chor* scene = Chor::ChorWithFlag(true);
    project.AppendChild(scene);
    return Figure::FigureFromCache(model, scene, true);
}

namespace {

// Each line of the tree text up to the object's name.
std::string WithoutNames(const std::string& tree) {
    std::string kinds;
    for (std::size_t start = 0; start < tree.size();) {
        std::size_t end = tree.find('\n', start);
        if (end == std::string::npos)
            end = tree.size();
        // The search is not held to this line: with no name here it finds one further on or npos,
        // both past end, and the line is kept whole. A line reading Bone "Hip" becomes Bone.
        const std::size_t name = tree.find(" \"", start);
        kinds.append(tree, start, (name < end ? name : end) - start);
        kinds += '\n';
        start = end + 1;
    }
    return kinds;
}

} // namespace

// The shape covers the document alone and leaves names out, while the whole text covers the
// project with its names, actions and played states.
PlayedReport PlayProject(Project& project, const VeskObject& document) {
    PlayedReport report;
    report.shape = WithoutNames(ObjectTreeText(document));
    report.whole = ObjectTreeText(project) + ActionReport(project);
    // Besides plain frames this takes one between two frames, one far past the end and one before
    // zero. The order is fixed, so two reports line up frame by frame.
    for (float frame : {1.0f, 7.5f, 30.0f, 1e6f, -5.0f}) {
        PrintOptions options;
        options.frame = frame;
        report.whole += StateReport(project, options,
                                    {ChorChannelLines, ChannelItemLines, MuscleChannelLines,
                                     PlacedObjectLines, CameraLightLines});
    }
    return report;
}

void ExpectSameText(const std::string& first, const std::string& reopened, const char* what) {
    if (first == reopened)
        return;
    std::size_t at = 0;
    // When one text is the beginning of the other, this stops at the shorter one's length.
    while (at < first.size() && at < reopened.size() && first[at] == reopened[at])
        ++at;
    // At 0, at - 1 would wrap round and rfind would search from the end of the text. Starting one
    // before the difference matters when the difference is itself a newline. For "a\nbc" and
    // "a\nbd", at is 3, the newline is found at 1 and start is 2, giving "bc" and "bd".
    const std::size_t lineEnd = at == 0 ? std::string::npos : first.rfind('\n', at - 1);
    const std::size_t start = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    // The texts agree up to at and start is never beyond it, so substr is in range for both. On a
    // last line without a newline the count is huge and substr stops at the end.
    auto line = [start](const std::string& text) {
        return text.substr(start, text.find('\n', start) - start);
    };
    std::fprintf(stderr, "%s differ:\n  first:    %s\n  reopened: %s\n", what, line(first).c_str(),
                 line(reopened).c_str());
    // Ends the process, so that the fuzzer records the input as a crash.
    std::abort();
}
