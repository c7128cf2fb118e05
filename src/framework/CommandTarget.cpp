// Commands by id and the route they take.
#include "framework/CommandTarget.h"

// Keeps handlers by command id, id range and control notification, and offers each command to an
// ordered row of targets until one takes it. Owners fill a target through the On calls;
// registering an id again replaces its handler, while ranges add up. CommandRoute then asks its
// targets from first to last, both to run a command and to work out how its menu item looks. It
// holds bare pointers and deletes none, so the targets must outlive the route.
void CommandTarget::OnCommand(int id, std::function<void()> handler) {
    commands_[id] = std::move(handler);
}

// Overlapping ranges are all kept, and the one registered first wins, because HandleCommand stops
// at its first match. Both ends belong to the range.
void CommandTarget::OnCommandRange(int first, int last, std::function<void(int id)> handler) {
    ranges_.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdate(int id, std::function<void(CommandUpdate&)> handler) {
    updates_[id] = std::move(handler);
}

void CommandTarget::OnNotify(int controlId, int code, std::function<void()> handler) {
    notifications_[{controlId, code}] = std::move(handler);
}

bool CommandTarget::HandleNotify(int controlId, int code) {
    auto found = notifications_.find({controlId, code});
    if (found == notifications_.end())
        return false;
    found->second();
    return true;
}

bool CommandTarget::HandleCommand(int id) {
    // An exact id goes before the ranges: with handlers for 105 and for 100 to 110, command 105
    // reaches only the first.
    if (auto found = commands_.find(id); found != commands_.end()) {
        found->second();
        return true;
    }
    for (const Range& range : ranges_) {
        if (id >= range.first && id <= range.last) {
            range.handler(id);
            return true;
        }
    }
    return false;
}

// Must give the same answer as HandleCommand without running anything. A subclass that overrides
// one has to override the other, or Update enables the wrong commands.
bool CommandTarget::HasCommandHandler(int id) const {
    if (commands_.count(id))
        return true;
    for (const Range& range : ranges_)
        if (id >= range.first && id <= range.last)
            return true;
    return false;
}

bool CommandTarget::HandleUpdate(CommandUpdate& update) {
    auto found = updates_.find(update.id);
    if (found == updates_.end())
        return false;
    found->second(update);
    return true;
}

CommandRoute::CommandRoute(CommandTarget* view, CommandTarget* document, CommandTarget* frame,
                           CommandTarget* mainFrame, CommandTarget* application) {
    // Leaving nulls out here lets the loops below use each pointer unchecked.
    for (CommandTarget* target : {view, document, frame, mainFrame, application})
        if (target)
            targets_.push_back(target);
}

bool CommandRoute::Dispatch(int id) const {
    for (CommandTarget* target : targets_)
        if (target->HandleCommand(id))
            return true;
    return false;
}

bool CommandRoute::Notify(int controlId, int code) const {
    for (CommandTarget* target : targets_)
        if (target->HandleNotify(controlId, code))
            return true;
    return false;
}

CommandUpdate CommandRoute::Update(int id, CMenu* menu) const {
    CommandUpdate update;
    update.id = id;
    update.menu = menu;
    for (CommandTarget* target : targets_)
        if (target->HandleUpdate(update))
            return update;
    // A handled command without an update handler stays enabled; one no target handles does not.
    update.enabled = false;
    for (CommandTarget* target : targets_)
        if (target->HasCommandHandler(id))
            update.enabled = true;
    return update;
}
