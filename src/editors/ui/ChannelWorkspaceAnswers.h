// The channel editor's answers to the workspace: a channel's or an item's window, and the
// channel windows letting go of a channel or item that is going.
#pragma once

#include "shell/core/EditorWorkspaceAnswers.h"

class ChannelWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    CVeskDoc* OpenObjectWindow(VeskObject& object) override;
    void RequestViewsOfObject(VeskObject& object, ViewRequest request) override;
};
