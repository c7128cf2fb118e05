// The drawn pictures of toolbar buttons: one pictogram per command, for the commands that have
// no picture in the desktop's icon theme and for those whose theme picture is missing.
#pragma once

class QPainter;
class QRect;

enum class Pictogram {
    NewPage,
    OpenFolder,
    SaveDisk,
    Scissors,
    CopyPages,
    Clipboard,
    UndoArrow,
    RedoArrow,
    RenderSphere,
    ProgressiveRender,
    RenderToFile,
    ContextHelp,
    EditPointer,
    DirectingCamera,
    ModelingSpline,
    Bone,
    Muscle,
    SkeletalChain,
    StandardPointer,
    TranslateArrows,
    ScaleCorners,
    RotateCircle,
    WorldGlobe,
    SnapGrid,
    BiasHandles,
    MoveHand,
    ZoomLens,
    TurnOrbit,
    MakeKeyframe,
    FrameScrubber,
    PreviousKeyframe,
    PreviousFrame,
    FrameNumber,
    NextFrame,
    NextKeyframe,
};

// Draws the pictogram inside `box` (a button image, 16 by 15 pixels).
void DrawPictogram(QPainter& painter, const QRect& box, Pictogram pictogram);

// Draws the `index`th of the plain marks that stand for buttons the editors add later: a shape
// in a colour, no two alike for the first 33 indices.
void DrawPlainMark(QPainter& painter, const QRect& box, int index);

// Draws the Tools bar's image `index` of an editor's tool (1-11, 15-17, 20-23, 27, 33: the spline,
// selection, shape and bone tools and the font dialog); false, nothing drawn, for any other index.
bool DrawToolsPictogram(QPainter& painter, const QRect& box, int index);
