// The value of every channel item at the report's frame.
#include "ChannelItemLines.h"

#include "animation/ChannelItem.h"
#include "animation/MuscleChannel.h"

void ChannelItemLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    if (object.GetTypeId() != ChannelItem::kTypeId || !options.frame)
        return;
    // Muscle channels print all their items themselves.
    if (object.GetParent() && object.GetParent()->GetTypeId() == MuscleChannel::kTypeId)
        return;
    // Evaluation moves the item's cursor and cache, nothing the file or the tree holds.
    auto& item = const_cast<ChannelItem&>(static_cast<const ChannelItem&>(object));
    text += ReportPath(object) + " = " + ReportValue(item.GetValueAt(*options.frame)) + "\n";
}
