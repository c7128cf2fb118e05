// A view shows its time in the Frame bar.
#include "shell/core/CVeskView.h"
#include "shell/frame/CFrameBar.h"

void CVeskView::ShowFrameNumber() {
    if (CMainFrame* frame = GetMainFrame())
        frame->GetFrameBar().SetFrame(static_cast<int>(GetViewTime()));
}
