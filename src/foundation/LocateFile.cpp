// Remembered replacements of missing files and folders, and the Locate File dialog.
#include "foundation/LocateFile.h"

#include "foundation/FileAccess.h"
#include "foundation/FileDialogs.h"
#include "foundation/FileNames.h"
#include "foundation/ProjectSeam.h"
#include "platform/StringTable.h"
#include "platform/ids/StringIds.h"

#include <mutex>
#include <vector>

namespace {

// The dialog's title, placeholder filled, stays within this many characters.
constexpr int kLocateFileTitleWidth = 60;

struct Replacement {
    String from;
    String to;
};

// Image loads may run on a render worker while the user-interface thread reads documents.
std::mutex replacementLock;
std::vector<Replacement> fileReplacements; // oldest first; the newest wins
std::vector<Replacement> folderReplacements;

void AddReplacement(std::vector<Replacement>& list, const String& from, const String& to) {
    std::lock_guard lock(replacementLock);
    list.push_back({from, to});
}

bool LookupReplacement(const std::vector<Replacement>& list, String& name) {
    std::lock_guard lock(replacementLock);
    for (auto record = list.rbegin(); record != list.rend(); ++record) {
        if (record->from.Equals(name)) {
            name = record->to;
            return true;
        }
    }
    return false;
}

// The extension of the kind of file being looked for, null when none was said.
thread_local const char* kindExtension = nullptr;

String FilterForExtension(const String& extension) {
    String filter("(*.");
    filter.Append(extension);
    filter.Append(")|*.");
    filter.Append(extension);
    filter.Append("|(*.*)|*.*||");
    return filter;
}

} // namespace

LocateFileKind::LocateFileKind(const char* extension) : outer_(kindExtension) {
    kindExtension = extension;
}

LocateFileKind::~LocateFileKind() {
    kindExtension = outer_;
}

void AddFileReplacement(const String& from, const String& to) {
    AddReplacement(fileReplacements, from, to);
}

void AddFolderReplacement(const String& from, const String& to) {
    AddReplacement(folderReplacements, from, to);
}

bool LookupFileReplacement(String& name) {
    return LookupReplacement(fileReplacements, name);
}

bool LookupFolderReplacement(String& name) {
    return LookupReplacement(folderReplacements, name);
}

bool FindFile(String& name) {
    if (LookupFileReplacement(name))
        return true;
    String folder = name.GetDirectory();
    if (!LookupFolderReplacement(folder))
        return false;
    name = JoinPath(folder, name.GetFileName());
    return true;
}

bool LocateFile(String& name) {
    String old(name);
    if (FindFile(name)) {
        // A remembered answer that leads nowhere is not followed further (A->B and B->A would
        // never end); the user is asked for the name the document holds.
        if (FileExists(name))
            return true;
        name = old;
    }
    ProjectSeam* project = GetProjectSeam();
    if (project && project->IsFileListed(name))
        return false;

    String title(FindStringText(kStringLocateFile));
    int nameWidth = kLocateFileTitleWidth - (title.GetLength() - 2);
    title.ReplaceAll("%1", name.AbbreviatePath(nameWidth, true));
    String extension = name.GetExtension();
    if (extension.IsEmpty() && kindExtension)
        extension = String(kindExtension);
    if (!RunOpenFileDialog(title, FilterForExtension(extension), name, extension, String(""))) {
        if (project)
            project->AddListedFile(old);
        return false;
    }
    if (!name.GetFileName().Equals(old.GetFileName()))
        AddFileReplacement(old, name);
    if (!name.GetDirectory().Equals(old.GetDirectory()))
        AddFolderReplacement(old.GetDirectory(), name.GetDirectory());
    return true;
}
