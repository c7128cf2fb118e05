// The frame ranges of each chor channel, in list order, and whether it applies at the frame.
#include "ChorChannelLines.h"

#include "choreography/ChorChannel.h"

void ChorChannelLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    const auto* channel = dynamic_cast<const ChorChannel*>(&object);
    if (!channel || !options.frame)
        return;
    std::string ranges;
    for (const FrameRange* range = channel->firstRange; range; range = range->next)
        ranges += " " + ReportValue(range->start) + " " + ReportValue(range->end);
    const std::string path = ReportPath(*channel);
    text += path + " ranges =" + ranges + "\n";
    text += path + " active = " + (channel->IsActiveAt(*options.frame) ? "1" : "0") + "\n";
}
