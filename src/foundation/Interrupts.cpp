// The interrupt tests over the host's message queue.
#include "foundation/Interrupts.h"

#include "platform/HostServices.h"

namespace {

// Written by SetDragInProgress and also cleared by UserInterrupted, when it sees the button
// released.
std::int32_t dragInProgress = 0;

MessageQueueHost& Queue() {
    return Host().MessageQueue();
}

// Only looks: the message stays in the queue.
bool Waiting(int message) {
    return Queue().PeekMessage(message, message, false, nullptr);
}

// The first waiting key-down into `key`; false when none waits.
bool FirstKeyDown(QueuedMessage& key) {
    return Queue().PeekMessage(kMessageKeyDown, kMessageKeyDown, false, &key);
}

} // namespace

void SetDragInProgress(std::int32_t value) {
    dragInProgress = value;
}

std::int32_t GetDragInProgress() {
    return dragInProgress;
}

bool UserInterrupted() {
    // Presses count whether or not a drag is going on, so they are tested before the drag flag.
    for (int press :
         {kMessageRightButtonDown, kMessageRightButtonDoubleClick, kMessageNonClientLeftButtonDown,
          kMessageLeftButtonDown, kMessageLeftButtonDoubleClick})
        if (Waiting(press))
            return true;
    QueuedMessage key;
    // Only the first key-down is looked at. A waiting Shift or Ctrl therefore hides the keys
    // behind it, and the test goes on to the drag.
    if (FirstKeyDown(key) && key.key != kKeyShift && key.key != kKeyControl)
        return true;
    if (dragInProgress == 0)
        return false;
    // Tested before the mouse move, so that moves queued along with the release do not interrupt.
    // The release itself stays queued for its window.
    if (Waiting(kMessageLeftButtonUp)) {
        dragInProgress = 0;
        return false;
    }
    return Queue().PeekMessage(kMessageMouseMove, kMessageLeftButtonDown, false, nullptr);
}

bool EscapePressed() {
    QueuedMessage key;
    // Each round removes the key-down it has just looked at, so the loop moves on. Escape itself
    // is left, and a second call answers true again.
    while (FirstKeyDown(key)) {
        if (key.key == kKeyEscape)
            return true;
        Queue().PeekMessage(kMessageKeyDown, kMessageKeyDown, true, nullptr);
    }
    return false;
}

bool PollUserAbort() {
    QueuedMessage key;
    return FirstKeyDown(key) && key.key == kKeyEscape;
}

bool TakeEscape() {
    return Queue().TakeKeyDown(kKeyEscape);
}

std::optional<QueuedMessage> FlushInputMessages() {
    while (Queue().PeekMessage(kMessageKeyDown, kMessageKeyDown, true, nullptr)) {
    }
    std::optional<QueuedMessage> newest;
    QueuedMessage move;
    // Each removed move overwrites the one before, which leaves the last.
    while (Queue().PeekMessage(kMessageMouseMove, kMessageMouseMove, true, &move))
        newest = move;
    return newest;
}

bool PumpMessages() {
    while (Queue().DispatchNextMessage()) {
    }
    return false;
}
