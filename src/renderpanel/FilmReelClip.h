// The clip the render panel plays while it renders: a film reel turning.
#pragma once

class QPainter;
class QRect;

constexpr int kFilmReelFrames = 12;

// Frame `frame` (0 to kFilmReelFrames - 1) of the clip, fitted into `area`.
void DrawFilmReelFrame(QPainter& painter, const QRect& area, int frame);
