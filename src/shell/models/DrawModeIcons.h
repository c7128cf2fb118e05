// The pictures of the draw-mode buttons of the Bone and placed-model pages: Bound (212),
// Vector (210), Curved (211), Wireframe (408) and Shaded (409).
#pragma once

#include <QIcon>

#include <QPainter>

// A 16 by 16 picture; a null icon for any other id.
QIcon DrawModeIcon(int iconId);
// A 16 by 16 transparent picture that `paint` draws on with an antialiased one-pixel black pen.
QIcon PaintedIcon(void (*paint)(QPainter&));
