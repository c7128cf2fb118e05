// The project file's records of choreography windows.
#pragma once

#include <cstdint>

class Project;
class VeskStream;

// Reads one CHORWINDOW record after its header: its Name (a choreography among the project's own
// children) opens one more window on the choreography's document, made when none is open,
// through the workspace; the later labels go to that window's view. A record whose choreography,
// document or window cannot be found or made opens nothing and is left. Answers as every
// window-record reader does (app/WindowRecords.h).
std::int32_t ReopenChorWindows(Project& project, VeskStream& stream);
