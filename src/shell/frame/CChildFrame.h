// The document window of the model, action, choreography, project and pose documents: its
// caption from the document, the window number and its view's angle, and its view's screen
// position.
#pragma once

#include "framework/CMDIChildWnd.h"

class CChildFrame : public CMDIChildWnd {
public:
    // "Robot:2 [Top] *": the document's title, the window number when the document has more
    // than one window, the view's angle, and " *" while anything of the document is modified.
    // The main frame's caption is renewed first.
    void OnUpdateFrameTitle(bool addToTitle) override;

protected:
    // The view's render context learns where its client area lies on the screen.
    void OnMove() override;
};

// The text of a view kind in a caption: 0-6 the standard angles, 7-199 camera views, 200 and up
// light views. A camera or light view names the one it looks through when `shown` is given, as
// " [Camera: Shortcut to Camera1]": two cameras' views are told apart.
std::string ViewKindCaption(int viewKind, const std::string& shown = {});
