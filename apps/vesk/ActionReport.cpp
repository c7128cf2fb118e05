// Frames, stride and scale settings of each action cache, and its channels' items.
#include "ActionReport.h"

#include "StateReport.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/Channel.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "app/Project.h"

namespace {

std::string Title(const VeskObject& object) {
    return object.GetTitle().CStr();
}

std::string StrideText(const ActionCache& cache) {
    // The stride fields are read only when the stride bit is set; otherwise their values never
    // reach the report.
    if (!(cache.options & kActionCacheHasStride))
        return "no stride";
    return "stride frames " + ReportValue(cache.strideStartFrame) + "-" +
           ReportValue(cache.strideEndFrame) + " over " + ReportValue(cache.strideLength) + " (" +
           ReportValue(cache.framesPerUnit) + " frames per unit)";
}

std::string ScaleText(const ActionCache& cache) {
    if (!(cache.options & kActionCacheScale))
        return "not scaled";
    // The position bit picks only the word, and only once the scale bit has passed the test above.
    // The leading std::string makes each + a concatenation, and the parentheses keep the
    // conditional from taking in the rest of the chain.
    return std::string("scaled by the ") +
           (cache.options & kActionCacheScaleByPosition ? "position" : "length") + " of \"" +
           cache.scaleBoneName.CStr() + "\" (standard " + ReportValue(cache.scaleStandard) + ")";
}

// Joins the items on one line, with a space before the first and a comma before each later one: "
// Channel Arm: X 3 keys, Y 1 key". A channel without items ends at its colon.
std::string ChannelLine(const Channel& channel) {
    std::string line = "  Channel " + Title(channel) + ":";
    bool first = true;
    for (VeskObject* child = channel.GetFirstChild(); child; child = child->GetNextSibling()) {
        // The exact type id is what makes the static_cast below valid; children of another type
        // are skipped without disturbing the separators.
        if (child->GetTypeId() != ChannelItem::kTypeId)
            continue;
        int keys = static_cast<const ChannelItem*>(child)->GetKeyCount();
        line += (first ? " " : ", ") + Title(*child) + " " + std::to_string(keys) +
                (keys == 1 ? " key" : " keys");
        first = false;
    }
    return line + "\n";
}

void DopeSheetLines(DopeSheetCache& cache, std::string& text) {
    text += "Dope sheet " + Title(cache) + ": " + std::to_string(cache.frameCount) + " frames\n";
    for (DopeFrame* entry = cache.FirstEntry(); entry; entry = entry->next)
        text += "  Pose " + std::string(entry->GetName().CStr()) + " Frame " +
                std::to_string(entry->frame) + "\n";
}

} // namespace

// Walks the folder in sibling order, so dope sheets and actions appear mixed as they lie in the
// tree. The folder pointer is used without a null test, so the project must have its Actions
// folder.
std::string ActionReport(const Project& project) {
    std::string text;
    for (VeskObject* object = project.GetActionsFolder()->GetFirstChild(); object;
         object = object->GetNextSibling()) {
        // No continue is needed after this: a dope sheet fails the next type test and the loop
        // moves on.
        if (object->GetTypeId() == DopeSheetCache::kTypeId)
            DopeSheetLines(*static_cast<DopeSheetCache*>(object), text);
        if (object->GetTypeId() != ActionCache::kTypeId)
            continue;
        const auto& cache = static_cast<const ActionCache&>(*object);
        text += "Action " + Title(cache) + ": " + std::to_string(cache.frameCount) + " frames, " +
                StrideText(cache) + ", " + ScaleText(cache) + "\n";
        // Channels are found as direct children or one level down inside a muscle container, and
        // both go through ChannelLine. The dynamic_cast also accepts classes derived from Channel,
        // unlike the exact id tests.
        for (VeskObject* child = cache.GetFirstChild(); child; child = child->GetNextSibling())
            if (const auto* channel = dynamic_cast<const Channel*>(child))
                text += ChannelLine(*channel);
            else if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
                for (VeskObject* muscle = child->GetFirstChild(); muscle;
                     muscle = muscle->GetNextSibling())
                    if (const auto* channel = dynamic_cast<const Channel*>(muscle))
                        text += ChannelLine(*channel);
    }
    return text;
}
