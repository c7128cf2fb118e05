// Whether the user wants a long operation to stop, read from the calling thread's message queue
// without taking out the message that asks (so that the click or key still reaches its window);
// the drag flag those tests consult; and the flushing and pumping of queued messages. Called on
// the user-interface thread only, also while it waits for a worker.
#pragma once

#include "platform/HostServices.h"

#include <cstdint>
#include <optional>

// Not 0 while a left-button drag of a view is going on; the views set 1 when one starts and 0
// when it ends.
void SetDragInProgress(std::int32_t value);
std::int32_t GetDragInProgress();

// True when a mouse-button press or a key other than Shift and Ctrl waits, or, during a drag,
// when the mouse moved. A waiting left-button release ends the drag instead (not an interrupt).
bool UserInterrupted();
// True when an Escape key-down waits; key-downs of other keys queued before it are removed.
bool EscapePressed();
// True when the first waiting key-down is Escape; nothing is removed.
bool PollUserAbort();
// True when an Escape key-down waits, behind other keys too. That key-down is taken out: it has
// done its work, and reaching a window later it would undo what the keys and clicks typed
// meanwhile do there (close the menu a click opened). Those stay for their windows.
bool TakeEscape();
// Removes every waiting key-down, then every waiting mouse move; the newest move removed, if any.
std::optional<QueuedMessage> FlushInputMessages();
// Dispatches every waiting message so that windows keep painting. Always false: callers stop
// their loop on true.
bool PumpMessages();
