// Changes of an object reach the views: over every view of every open document that contains
// the object, the full redraw and each step of the dirty-rectangle road; and the views hear
// which object is selected and released.
#pragma once

#include <vector>

class BoneCache;
class CDocument;
class RenderInfo;
class CVeskDoc;
class CVeskView;
class VeskObject;
enum class RenderKind;

// The document's views that are views of ours, in order.
std::vector<CVeskView*> VeskViewsOf(const CDocument& document);
// The view of ours that was activated last and is still active; null when there is none.
CVeskView* ActiveVeskView();

// Draw now, every such view.
void RedrawViewsOfObject(const VeskObject* object);
// A step of an edit or a drag changed the object or its handles: every such view is drawn
// whole with its handles, and shows just what a redraw of it would.
void RedrawViewsAfterStep(const VeskObject* object);
// The same after keys of the object were set at the views' time: the scenes they show are
// evaluated again first, so that the new pose is what they draw.
void RedrawViewsAfterKeying(const VeskObject* object);
// After a change of the current object drawn by its render: every such view shows it.
void ShowSelectionChangeInViews(const VeskObject* object);
// Draw now, every such view whose render context is shaded.
void RedrawShadedViewsOfObject(const VeskObject* object);
// previous = current, current = empty; with `emptyFirst` both end empty.
void ResetDirtyRectsOfObject(const VeskObject* object, bool emptyFirst);
// Clears each such view's render buffer.
void NotifyRenderersOfObject(const VeskObject* object);
// Presents the current with the previous dirty rectangle.
void RenderDirtyViewsOfObject(const VeskObject* object);
// Renews each such view's clean copy.
void PresentViewsOfObject(const VeskObject* object);
// Erases what was drawn over the clean copy in the current dirty rectangle.
void PresentDirtyViewsOfObject(const VeskObject* object);
// Lays the clean copy over the current dirty rectangle, its background letting through what
// was drawn there.
void OverlayDirtyViewsOfObject(const VeskObject* object);

// The bones of the document's figure (the first figure of its scene), drawn now over each
// of its views in bones or skeletal mode.
void RedrawBonesInViews(CVeskDoc& document);
// The object's own figure (a camera's, a light's) drawn now over each view of the document;
// nothing for a segment, which draws with its model.
void RenderObjectInViews(VeskObject& object, CVeskDoc& document);
// After a bone definition changed at once: each view of every open document holding it lays out
// its handles again and is drawn whole.
void RefreshViewsOfBoneCache(BoneCache& definition);

// The active view first, when its document holds the object, then every other view of every
// document holding it, in list order: each hears that the object is selected.
void SelectObjectInViews(VeskObject* object);
// Every view of every open document hears that the object is released.
void ReleaseObjectInViews(VeskObject* object);

// The manipulators of the views. A view's head manipulator draws its handles with the code (1
// the ordinary draw, 2 erasing); nothing without one.
void UpdateViewManipulator(CVeskView& view, int code);
// The same for every view of every open document.
void UpdateAllManipulators(int code);
// Every head manipulator lays out its handles again from its object.
void RecomputeAllManipulators();
// Every head manipulator hears that the manipulation space (world or local) changed.
void NotifySpaceChangedInViews();
// Every open document that holds the object renders it into its views with the render kind
// (kMoving for manipulator drags, kWhole for camera and light updates). Only bones and the
// objects placed like them are rendered alone.
void NotifyViewsOfObjectChange(VeskObject* object, RenderKind renderKind);
// The same with render kind 1 for a change of the current object to `object` (see
// RenderInfo::selectionChange).
void NotifyViewsOfSelectionChange(VeskObject* object);
// The render contexts of every view of every open document that holds the object.
std::vector<RenderInfo*> ViewContextsOfObject(const VeskObject* object);
// When the current object has a property page of that dialog id, the panel shows it.
void SelectPropertyPage(int dialogId);
