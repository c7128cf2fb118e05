// The project file's records of action windows.
#pragma once

#include <cstdint>

class Project;
class VeskStream;

// Reads one ACTIONWINDOW record after its header: its Name (an action of the project's Actions
// folder) and FigureName (a model of its "Objects" folder) reopen a window on the action's
// document, made when none is open, through the workspace; the later labels go to that window's
// view. A record whose action, model, document or window cannot be found or made opens nothing
// and is left. Answers as every window-record reader does (app/WindowRecords.h).
std::int32_t ReopenActionWindows(Project& project, VeskStream& stream);
