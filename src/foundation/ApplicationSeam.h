// What object code asks of the application object above it: the recent files, the command
// mode, Save and Save As of an object kept in a file of its own, and the colour-scheme items
// that a bone's default colour keeps clear of. The application installs its answers at start-up
// (app/EngineSeams.cpp); until then nothing is remembered or saved and no mode is current.
#pragma once

#include <cstdint>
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

class ApplicationSeam {
public:
    virtual ~ApplicationSeam() = default;
    // Puts the path first in the recent-file list of documents.
    virtual void AddToRecentFileList(const String&) {}
    // True when the low 16 bits of `mode` (a CommandMode) are the application's command mode.
    virtual bool IsCommandMode(int) const { return false; }
    // The application's command mode becomes `mode`, its leave and enter hooks run.
    virtual void SetCommandMode(int) {}
    // Save of a model, an action or a choreography: an embedded object is written with its
    // project and answers false; any other writes its section, and its file joins the recent
    // files.
    virtual bool SaveOwnFile(VeskObject&) { return false; }
    // The save dialog from `path`, shown again after "already in use" while `titleTaken` says
    // the chosen file's title belongs to another object; false on Cancel.
    virtual bool AskOwnFileName(const OwnFileDialog&, String&,
                                const std::function<bool(const String&)>&) {
        return false;
    }
    // The colours of the scheme's "Background" and "Manipulators" items, in memory order red,
    // green, blue, 0.
    virtual std::uint32_t SchemeBackgroundColour() const { return 0; }
    virtual std::uint32_t SchemeManipulatorsColour() const { return 0; }
};

// The installed answers, or built-in ones that answer nothing.
ApplicationSeam& GetApplicationSeam();
// Installs `seam` (not owned; must outlive its use); null restores the built-in answers.
void InstallApplicationSeam(ApplicationSeam* seam);
