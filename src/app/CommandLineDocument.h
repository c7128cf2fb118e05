// Opening a document named on the command line, as the shell hands it to the document type that
// its extension names.
#pragma once

#include "foundation/String.h"

// Opens the file, a name relative to the working folder taken as the full path it names: a
// project file (".prj") replaces the current project; a model file (".mdl") joins the Objects
// folder of the current project, or of a new project "Project1", an action file (".act") its
// Actions folder and a material file (".mat") its Materials folder in the same way. False, with
// the user told why, when the file cannot be opened or no document type opens its kind.
bool OpenCommandLineDocument(const String& path);
