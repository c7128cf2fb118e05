// The host services of a run without windows: every message the program would show goes to
// standard error, questions take their default answer (Locate File gives up, loading goes on),
// and the message queue carries the stop signals to the Escape polls.
#pragma once

#include "StopSignal.h"

#include "platform/HeadlessHost.h"

class RunHost : public HeadlessHost {
public:
    RunHost() { SetEchoToStderr(true); }
    HeadlessMessageQueue& MessageQueue() override { return queue_; }

private:
    StopSignalQueue queue_;
};
