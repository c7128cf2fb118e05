// Missing files: remembered replacements and the "Locate File" dialog. When a referenced file is
// missing the user is asked once; the folder the answer implies is applied to every later
// missing file of the same folder, until the program ends.
#pragma once

#include "foundation/String.h"

// Remember that `from` (a file, or a folder) is now `to`; the newest record wins.
void AddFileReplacement(const String& from, const String& to);
void AddFolderReplacement(const String& from, const String& to);
// When a record's from equals name (ignoring case), name becomes its to and the answer is true.
bool LookupFileReplacement(String& name);
bool LookupFolderReplacement(String& name);

// Applies the remembered replacements to name, in place, once; true when one applied (whether
// or not the new file exists).
bool FindFile(String& name);

// While one lives, the file looked for is of the kind whose files end in `extension` ("mat"):
// the Locate File dialog offers that kind's files for a name written without an extension (an
// object named after nothing but its title). Scopes nest; the innermost counts.
class LocateFileKind {
public:
    explicit LocateFileKind(const char* extension);
    ~LocateFileKind();
    LocateFileKind(const LocateFileKind&) = delete;
    LocateFileKind& operator=(const LocateFileKind&) = delete;

private:
    const char* outer_;
};

// For a missing file: true when name (in place) now holds a file to try. The remembered
// replacements are applied once; when they lead to no file, the user is asked through the
// host's open-file dialog. False when the user cancels (the name is then added to the current
// project's declined files) or declined this name before in the current project. Opener
// protocol: FileExists, else LocateFile and on true FileExists again, else fail.
bool LocateFile(String& name);
