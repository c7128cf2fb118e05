// Save and Save As of an object that has a file of its own: a model, an action, a choreography,
// a material.
#pragma once

#include "foundation/ApplicationSeam.h"

#include <functional>

class String;
class VeskObject;

// An embedded object is written with its project and answers false (a section written into a
// scratch stream would only clear its modified marks); any other writes its section under the
// wait cursor, and its file joins the recent files; a project left with no change then loses
// its mark (Project::ForgetChangesSavedElsewhere).
bool SaveOwnFile(VeskObject& object);

// The save dialog from `path`, shown again after "already in use" (279) while `titleTaken` says
// the chosen file's title belongs to another object; false on Cancel.
bool AskOwnFileName(const OwnFileDialog& dialog, String& path,
                    const std::function<bool(const String&)>& titleTaken);
