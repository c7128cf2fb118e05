// Ctrl-C and SIGTERM ask the run to stop: the handler only sets the stop flag and the abort
// flag of the render context that is running, which the frame loop and the render driver test;
// the stop flag also reaches every Escape poll (loading files, finding patches) through the
// message queue. More signals change nothing. A stop interrupts a blocking call in progress.
#pragma once

#include "platform/HeadlessShell.h"

class RenderInfo;

// Installs the handler for SIGINT and SIGTERM.
void InstallStopHandler();
bool StopRequested();
// The context a stop reaches (not owned); null when none renders. When a stop came before, its
// abort flag is set at once.
void SetStopTarget(RenderInfo* context);

// The queue of a run without windows: it holds no input, but answers every key poll with an
// Escape key-down once a stop was asked for.
class StopSignalQueue : public HeadlessMessageQueue {
public:
    bool PeekMessage(int first, int last, bool remove, QueuedMessage* found) override;
};
