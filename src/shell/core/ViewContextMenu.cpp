// The context menu of the views.
#include "shell/core/ViewContextMenu.h"

#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"
#include "shell/core/CVeskDoc.h"

// Describes the views' context menu as data and sets its marks for one view. The template is built
// on the first call and the same object is returned from then on, so it holds no state of a
// particular view. The marks go onto a CMenu instead, worked out afresh from the view's kind and
// render flags at each call.
const MenuTemplate& ViewContextMenu() {
    static const MenuTemplate menu = {MenuPopup(
        "View",
        {MenuPopup("&View",
                   {MenuCommand("&Front", kCommandFrontView),
                    MenuCommand("&Back", kCommandBackView), MenuCommand("&Left", kCommandLeftView),
                    MenuCommand("&Right", kCommandRightView), MenuCommand("&Top", kCommandTopView),
                    MenuCommand("B&ottom", kCommandBottomView),
                    MenuCommand("Bird's &Eye", kCommandBirdsEyeView)}),
         MenuPopup("&Draw Mode", {MenuCommand("&Default", kCommandDrawDefault),
                                  MenuCommand("&Wireframe", kCommandDrawWireframe),
                                  MenuCommand("&Shaded", kCommandDrawShaded),
                                  MenuCommand("Shaded/W&ireframe", kCommandDrawShadedWireframe)}),
         MenuSeparator(), MenuCommand("&Properties...", kCommandProperties)})};
    return menu;
}

void MarkViewContextMenu(CMenu& popup, const RenderInfo& view, bool propertiesShown) {
    // Kind 0 marks kCommandFrontView itself and kind 1 the id after it, so the angle commands must
    // keep consecutive ids in the order of the view kinds. A kind outside the range sets no mark.
    if (view.viewKind >= 0 && view.viewKind <= kBirdsEyeViewIndex)
        popup.CheckMenuRadioItem(kCommandFrontView, kCommandBirdsEyeView,
                                 kCommandFrontView + view.viewKind);
    const bool shaded = view.HasFlag(kRenderShaded);
    const bool wireframe = view.HasFlag(kRenderWireframe);
    // The pair is tested first, since a view with both flags would otherwise stop at plain Shaded;
    // with neither flag the mark goes to Default.
    const int drawMode = shaded && wireframe ? kCommandDrawShadedWireframe
                         : shaded            ? kCommandDrawShaded
                         : wireframe         ? kCommandDrawWireframe
                                             : kCommandDrawDefault;
    popup.CheckMenuRadioItem(kCommandDrawDefault, kCommandDrawShadedWireframe, drawMode);
    popup.CheckMenuItem(kCommandProperties, propertiesShown);
}
