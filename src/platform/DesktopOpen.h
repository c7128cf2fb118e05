// Opening a file in the program the desktop associates with its type, through the shared MIME
// database's command-line tools (xdg-mime, xdg-open). Programs are started with an argument
// vector, never through a shell.
#pragma once

#include <string>

// Asks `xdg-mime query filetype` for the file's type and `xdg-mime query default` for its
// program; when there is one, starts `xdg-open` on the file and does not wait for it. False
// when the type has no program or a tool could not be run.
bool OpenWithDesktopProgram(const std::string& path);
