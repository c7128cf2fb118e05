// Save and Save As of an object that has a file of its own: a model, an action, a choreography.
#pragma once

#include <functional>

class String;
class VeskObject;

// The save dialog of one kind of file: its title and filter strings, its extension and the key
// word its last name is remembered under.
struct OwnFileDialog {
    int titleId;
    int filterId;
    const char* extension;
    const char* keyWord;
};

// An embedded object is written with its project and answers false (a section written into a
// scratch stream would only clear its modified marks); any other writes its section under the
// wait cursor, and its file joins the recent files.
bool SaveOwnFile(VeskObject& object);

// The save dialog from `path`, shown again after "already in use" (279) while `titleTaken` says
// the chosen file's title belongs to another object; false on Cancel.
bool AskOwnFileName(const OwnFileDialog& dialog, String& path,
                    const std::function<bool(const String&)>& titleTaken);
