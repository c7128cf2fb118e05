// The command that opens the render panel.
#include "renderpanel/RenderToFileCommand.h"

#include "framework/ViewWindow.h"
#include "platform/ids/CommandIds.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/CVeskView.h"

#include <QWindow>

void RunRenderPanel(CVeskView& view) {
    CRenderPanel panel(kDialogRenderPanel, nullptr);
    // Without a parent the panel still stands over the view's window for the window manager:
    // a dialog the manager cannot stack on a window of the program fights over the focus with
    // the dialogs it opens in turn (its Save dialog), and the program stops answering.
    if (ViewWindow* window = view.GetViewWindow(); window && window->window()->windowHandle()) {
        panel.winId();
        panel.windowHandle()->setTransientParent(window->window()->windowHandle());
    }
    panel.SetSourceView(&view);
    panel.DoModal();
}

void BindRenderToFile(CVeskView& view) {
    view.OnCommand(kCommandRenderToFile, [&view] { RunRenderPanel(view); });
    view.OnUpdate(kCommandRenderToFile, [](CommandUpdate& update) { update.Enable(true); });
}
