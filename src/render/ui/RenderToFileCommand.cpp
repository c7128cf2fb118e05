// The command that opens the render panel.
#include "render/ui/RenderToFileCommand.h"

#include "app/ui/core/CVeskView.h"
#include "app/ui/core/CommandIds.h"
#include "render/ui/CRenderPanel.h"
#include "render/ui/RenderPanelResources.h"

// Runs the render panel modally over a view and binds that to the view's render-to-file command,
// enabled at each update. The view must outlive its handler, which holds a reference.
void RunRenderPanel(CVeskView& view) {
    CRenderPanel panel(kDialogRenderPanel, nullptr);
    panel.SetSourceView(&view);
    panel.DoModal();
}

void BindRenderToFile(CVeskView& view) {
    view.OnCommand(kCommandRenderToFile, [&view] { RunRenderPanel(view); });
    view.OnUpdate(kCommandRenderToFile, [](CommandUpdate& update) { update.Enable(true); });
}
