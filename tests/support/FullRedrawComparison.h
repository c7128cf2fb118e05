// What a view's window shows, held against what the view draws when it is drawn whole: after an
// edit or a drag step the two must be the same picture.
#pragma once

#include "app/DirtyRects.h"
#include "framework/ViewWindow.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskView.h"

#include <QApplication>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <ostream>
#include <string>

struct RedrawDifference {
    int pixels = 0;
    QRect bounds;
    // Where the differing pixels lie, for a failure message.
    friend std::ostream& operator<<(std::ostream& out, const RedrawDifference& difference) {
        return out << difference.pixels << " pixels differ within (" << difference.bounds.left()
                   << ", " << difference.bounds.top() << ") to (" << difference.bounds.right()
                   << ", " << difference.bounds.bottom() << ")";
    }
};

// The pixels in which the pictures differ, outside `ignored` (an empty rectangle ignores none).
inline RedrawDifference DifferenceOf(const QImage& a, const QImage& b, const QRect& ignored = {}) {
    RedrawDifference difference;
    if (a.size() != b.size()) {
        difference.pixels = -1;
        return difference;
    }
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !ignored.contains(x, y)) {
                ++difference.pixels;
                difference.bounds |= QRect(x, y, 1, 1);
            }
    return difference;
}

// The window's picture now against the view drawn whole: the whole client area cleared and every
// screen place worked out anew, as after a change of the view's angle. With VESK_KEEP_PICTURES
// naming a folder both pictures are kept there as `name`-shown.png and `name`-whole.png.
inline RedrawDifference DifferenceFromFullRedraw(CVeskView& view, const std::string& name = "",
                                                 const QRect& ignored = {}) {
    QApplication::processEvents();
    ViewWindow* window = view.GetViewWindow();
    if (!window || !view.renderInfo)
        return {-1, {}};
    const QImage shown = window->Surface().copy();
    DirtyWholeClient(*view.renderInfo, view.clientRight, view.clientBottom);
    view.renderInfo->SetFlags(kRenderViewChanged);
    view.DrawNow();
    QApplication::processEvents();
    const QImage whole = window->Surface().copy();
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"); keep && !name.empty()) {
        shown.save(QString::fromStdString(std::string(keep) + "/" + name + "-shown.png"), "PNG");
        whole.save(QString::fromStdString(std::string(keep) + "/" + name + "-whole.png"), "PNG");
    }
    return DifferenceOf(shown, whole, ignored);
}
