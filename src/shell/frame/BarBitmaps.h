// The pictures of the bars: toolbar button strips and status-pane icons by resource id, drawn
// here rather than loaded.
#pragma once

#include <QIcon>
#include <QImage>

// Width and height of one button image.
constexpr int kButtonImageWidth = 16;
constexpr int kButtonImageHeight = 15;

// The strip of button images of toolbar bitmap `id` (133, 130, 132, 265, 136, 181); an empty image
// for another id.
QImage ToolBarBitmap(int id);
// The 16-pixel icon of status pane icon `id` (405, 406, 269, 403, 404, 407); a null icon for
// another id.
QIcon StatusPaneIcon(int id);
