// The pictures of the camera and light type buttons: BULB (220), KLIEG (221), SUN (223),
// ORTHOGONAL (224), GAME (225) and PERSPECTIVE (226); and the one source of every icon the
// property panel's buttons show.
#pragma once

#include <QIcon>

// A 16 by 16 picture; a null icon for any other id.
QIcon ObjectTypeIcon(int iconId);
// The draw-mode and the type pictures.
QIcon PanelButtonIcon(int iconId);
