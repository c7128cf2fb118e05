// The DXF export answers the Export command's file dialog with the name from the command line.
#include "DxfExport.h"

#include "RenderSource.h"
#include "StopSignal.h"

#include "model/FigureCache.h"
#include "platform/HeadlessHost.h"

#include <cstdio>
#include <string>

// Turns one model into a DXF file by driving its own Export, and maps the outcome to an exit
// status. The host gets the name before Export runs, because the command's file dialog asks for it
// then.
int ExportDxf(Project& project, const RenderOptions& options, HeadlessHost& host) {
    std::string error;
    int status = kExitFailed;
    FigureCache* model = ChooseExportModel(project, options, error, status);
    if (!model) {
        std::fprintf(stderr, "vesk-render: %s\n", error.c_str());
        return status;
    }
    host.ScriptFileDialogAnswer(*options.dxf);
    std::fprintf(stderr, "%s: exporting %s to %s\n", options.file.c_str(), model->GetName().CStr(),
                 options.dxf->c_str());
    const bool written = model->Export();
    // Tested before the result of Export, so a stopped run ends as stopped even if Export reported
    // success.
    if (StopRequested())
        return kExitStopped;
    if (!written) {
        std::fprintf(stderr, "vesk-render: %s: not written\n", options.dxf->c_str());
        return kExitFailed;
    }
    return kExitDone;
}
