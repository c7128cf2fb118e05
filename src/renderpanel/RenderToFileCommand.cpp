// The command that opens the render panel.
#include "renderpanel/RenderToFileCommand.h"

#include "app/ui/core/CVeskView.h"
#include "app/ui/core/CommandIds.h"
#include "framework/ViewWindow.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"

void RunRenderPanel(CVeskView& view) {
    // Owned by the window of the view, as every dialog of the program is by its main window:
    // a dialog without an owner leaves the window manager no window to stack it and the
    // dialogs it opens in turn on.
    ViewWindow* window = view.GetViewWindow();
    CRenderPanel panel(kDialogRenderPanel, window ? window->window() : nullptr);
    panel.SetSourceView(&view);
    panel.DoModal();
}

void BindRenderToFile(CVeskView& view) {
    view.OnCommand(kCommandRenderToFile, [&view] { RunRenderPanel(view); });
    view.OnUpdate(kCommandRenderToFile, [](CommandUpdate& update) { update.Enable(true); });
}
