// The command that opens the render panel.
#include "renderpanel/RenderToFileCommand.h"

#include "app/ui/core/CVeskView.h"
#include "app/ui/core/CommandIds.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"

void RunRenderPanel(CVeskView& view) {
    CRenderPanel panel(kDialogRenderPanel, nullptr);
    panel.SetSourceView(&view);
    panel.DoModal();
}

void BindRenderToFile(CVeskView& view) {
    view.OnCommand(kCommandRenderToFile, [&view] { RunRenderPanel(view); });
    view.OnUpdate(kCommandRenderToFile, [](CommandUpdate& update) { update.Enable(true); });
}
