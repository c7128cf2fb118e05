// The context menu of the views: view angles, draw modes and the property panel, marked for
// the view it opens in.
#pragma once

#include "framework/MenuResource.h"

class CMenu;
class RenderInfo;

// Resource id of the views' context menu.
constexpr int kMenuViewContext = 150;

// The menu; its first popup is what opens.
const MenuTemplate& ViewContextMenu();

// The view's angle (none for camera and light views) and draw mode as radio marks, and a check
// at "Properties..." while the property panel shows.
void MarkViewContextMenu(CMenu& popup, const RenderInfo& view, bool propertiesShown);
