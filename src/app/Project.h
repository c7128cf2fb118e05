// The open project. For now it holds the files that the user declined to locate, so that they
// are not asked for again while the project is open.
#pragma once

#include "foundation/String.h"

#include <vector>

class Project {
public:
    // True when the user declined to locate `name` in this project (compared ignoring case).
    bool IsFileListed(const String& name) const;
    // Adds a declined name at the head of the list.
    void AddListedFile(const String& name);

private:
    std::vector<String> listedFiles_; // newest first
};

// The open project, or null when none is open. The caller keeps ownership.
Project* GetCurrentProject();
void SetCurrentProject(Project* project);
