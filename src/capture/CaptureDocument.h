// What motion capture needs of the document whose figure it records: its time, its figure and
// its views. The action document answers it; capture code reaches no document class by name.
#pragma once

class Figure;

class CaptureDocument {
public:
    virtual ~CaptureDocument() = default;

    // The document's current time, a frame number counted from 1.
    virtual float GetTime() const = 0;
    // Makes `time` the document's current time and shows it in the frame bar.
    virtual void SetTime(float time) = 0;
    // The figure the document shows; null when it has none.
    virtual Figure* GetFigure() const = 0;
    // Redraws every view of the document as after any edit.
    virtual void RedrawViews() = 0;
    // Renders every view, in the document's view order, and repaints it at once, processing no
    // message on the way.
    virtual void DrawViewsNow() = 0;
};
