// Starting a user tool: its command is the program and its arguments are split into an
// argument vector (no shell runs); the initial directory is the child's current folder only.
// With wait the call returns when the program ends, letting the application's events through
// every 200 ms so that the windows keep painting.
#pragma once

struct SECUserTool;

// False when the program could not be started (or its arguments not split).
bool RunUserTool(const SECUserTool& tool);
