// The preview of the Appearance page: the working colour scheme drawn as a view would show it,
// a grid, an object line, a control point and a selected control point on the background, in a
// sunken frame.
#pragma once

#include "app/SchemeItems.h"

class OwnerDrawButton;
class QPainter;

class CAppearancePreview {
public:
    // The items drawn; not owned.
    void SetItems(const SchemeItem* items) { items_ = items; }
    // Takes over the painting of the page's owner-drawn button.
    void Attach(OwnerDrawButton& button);
    // Paints a client area of width by height pixels.
    void DrawItem(QPainter& painter, int width, int height) const;

private:
    const SchemeItem* items_ = nullptr;
};
