// The nine values of each muscle channel at the report's frame.
#include "MuscleChannelLines.h"

#include "animation/MuscleChannel.h"

void MuscleChannelLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    // Without a frame there is no time to take values at, so the channel adds nothing. The type
    // check also guards the cast below.
    if (object.GetTypeId() != MuscleChannel::kTypeId || !options.frame)
        return;
    const auto& channel = static_cast<const MuscleChannel&>(object);
    const std::string path = ReportPath(channel);
    // The same index picks both the name and the value.
    for (int i = 0; i < channel.GetItemCount(); ++i)
        text += path + "/" + channel.GetItemName(i).CStr() + " = " +
                ReportValue(channel.GetItemValue(i, *options.frame)) + "\n";
}
