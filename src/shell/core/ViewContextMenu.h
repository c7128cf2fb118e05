// The context menu of the views: view angles, draw modes and the property panel, marked for
// the view it opens in.
#pragma once

#include "framework/MenuResource.h"

class CMenu;
class RenderInfo;

// Resource id of the views' context menu.
constexpr int kMenuViewContext = 150;

// Commands of the menu.
constexpr int kCommandFrontView = 32821; // to 32827, Bird's Eye, by view index
constexpr int kCommandBirdsEyeView = 32827;
constexpr int kCommandDrawDefault = 32985;
constexpr int kCommandDrawWireframe = 32986;
constexpr int kCommandDrawShaded = 32987;
constexpr int kCommandDrawShadedWireframe = 32988;

// The menu; its first popup is what opens.
const MenuTemplate& ViewContextMenu();

// The view's angle (none for camera and light views) and draw mode as radio marks, and a check
// at "Properties..." while the property panel shows.
void MarkViewContextMenu(CMenu& popup, const RenderInfo& view, bool propertiesShown);
