// The wait cursor for the length of a scope.
#pragma once

#include "platform/HostServices.h"

class WaitCursor {
public:
    WaitCursor() { Host().BeginWaitCursor(); }
    ~WaitCursor() { Host().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
