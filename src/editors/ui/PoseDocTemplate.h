// The kind of document that pose windows show: made by a pose's Edit and by "New Pose". It has
// no File New entry; a ".pos" file opened goes the action document's way, as an action file.
#pragma once

#include "framework/MenuResource.h"
#include "modeler/ui/FigureDocTemplate.h"

class CPoseDoc;
class PoseCache;

class CPoseDocTemplate : public CFigureDocTemplate {
public:
    CPoseDocTemplate();

protected:
    CFigureView* MakeView() const override;
    // The frame bar shows the pose's frame from the first update.
    void AfterInitialUpdate(CFigureView& view) override;
};

// A new window on the pose's document, which is made (its scene built on the pose's model) and
// entered in the open documents when the pose has none; an open one gets another window and
// keeps its scene. Null when the pose belongs to no model or no document, scene or window could
// be made (a document made here is then deleted again).
CPoseDoc* OpenPoseWindow(PoseCache& pose);

// The pose window's menu (400) and the pose folder's context menu (406); null for other ids.
const MenuTemplate* FindPoseMenuResource(int id);
