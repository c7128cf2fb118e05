// The application's command mode: what a mouse drag in any view does, with the hooks that reach
// the active view and the constraint panels when it changes.
#pragma once

#include "foundation/CommandModes.h"
#include "foundation/ModeContainer.h"
#include "platform/ids/StringIds.h"

class CommandModeContainer : public ModeContainer {
public:
    // Starts in edit mode.
    CommandModeContainer();
    // The active view sets its cursor for the new mode.
    void OnEnter(int newMode, int oldMode) override;
    // Leaving the click-to-add mode drops the active model view's selected points; leaving a
    // picking mode ends the picking state of the current constraint's panel.
    void OnLeave(int oldMode, int newMode) override;
};

// The string of a mode's prompt: its own text, or for a mode without one the prompt of the
// command that enters it; 0 for a number that is no mode.
int CommandModePromptId(int mode);
// The prompt of the application's command mode in status pane 0 (as a view shows it while the
// mouse is over it); a number that is no mode leaves the pane as it is.
void ShowModeStatusText();
