// A view shows its time in the Frame bar.
#include "app/ui/core/CVeskView.h"
#include "app/ui/frame/CFrameBar.h"

void CVeskView::ShowFrameNumber() {
    if (CMainFrame* frame = GetMainFrame())
        frame->GetFrameBar().SetFrame(static_cast<int>(GetViewTime()));
}
