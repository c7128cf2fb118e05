// The interactive handles a view shows over the object it edits: the handle record, the
// generic hit test and handle drawing, and the operations through which a view hands a drag
// to the manipulator of its object.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <vector>

class CVeskView;
class DisplayList;
class Manipulator;
class RenderInfo;
class ViewGeometry;
class VeskObject;

// A handle's flag: drawn outlined and never hit.
constexpr std::uint32_t kHitBoxPassive = 0x1;
// A handle's prompt id that shows the mode's text.
constexpr int kNoPrompt = -1;
// Handle cursor ids from here up name system cursors (their low 16 bits).
constexpr int kFirstSystemHandleCursor = 32001;
// Draw flags: the ordinary draw, and the erasing draw in the Background colour.
constexpr std::uint32_t kDrawHandles = 0x1;
constexpr std::uint32_t kDrawErase = 0x2;
// Draw flag: the screen primitives lie at the front of the depth range, not at its back.
constexpr std::uint32_t kDrawInFront = 0x80;
// Mouse key flags of the drag operations.
constexpr std::uint32_t kMouseLeftButton = 0x1;
constexpr std::uint32_t kMouseShift = 0x4;
constexpr std::uint32_t kMouseControl = 0x8;

// Modes of a manipulator.
enum ManipulatorMode {
    kManipulatorStandard = 0,
    kManipulatorTranslate,
    kManipulatorScale,
    kManipulatorRotate
};

// The unit step of an arrow command (Move Up, Down, Left, Right) in the view's plane: x to the
// right, y up; zero for any other command.
Vec3 NudgeDirection(int commandId);

// Where a point of a manipulator's handle space lies in a view's window: false in a perspective
// view when the point lies at or behind the eye (view z above the eye plane), or when it is no
// finite number; then it has no window position and is neither drawn nor hit.
bool ProjectHandlePoint(const ViewGeometry& view, const Matrix34& handleMatrix,
                        const Vec3& position, Vec3& window);

// One handle.
class HitBox {
public:
    virtual ~HitBox() = default;

    // Fills the record; only bit 0 of the flags follows `passive`.
    void Set(Manipulator* owner, int cursorId, int part, int promptId, const Vec3& position,
             bool passive);
    bool IsPassive() const { return (flags & kHitBoxPassive) != 0; }
    // A hit when the window point lies within the "Manipulators" size of the projected handle
    // in both x and y (bounds included); the depth is the handle's view z. A passive handle,
    // and one without a window position, never hits.
    bool HitTest(const ViewGeometry& view, int x, int y, float& depth) const;
    // The handle square in the list's colour: outlined when passive, else filled.
    void DrawBox(DisplayList& list, std::uint32_t drawFlags) const;
    // The same in the colour of a scheme item; with the erasing flag, DrawBox.
    void DrawColoredBox(DisplayList& list, std::uint32_t drawFlags, int schemeIndex) const;
    // The square split along its diagonal into the colours of two scheme items; drawn only
    // when it lies wholly inside the view's clip rectangle; with the erasing flag, DrawBox.
    void DrawAxisHandle(DisplayList& list, std::uint32_t drawFlags, int schemeA, int schemeB) const;

    // Hand the drag to the owner.
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y);
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys);
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y);

    // In the owner's handle space.
    Vec3 position{0, 0, 0};
    Manipulator* owner = nullptr;
    int part = 0;
    int cursorId = 0;
    int promptId = kNoPrompt;
    std::uint32_t flags = 0;

private:
    // The handle's window square, truncated; false without a window position.
    bool WindowSquare(const ViewGeometry& view, int& left, int& top, int& right, int& bottom,
                      float& depth) const;
};

// The base of every kind. A manipulator belongs to its view, which deletes it; a mode switch
// replaces it through the view, which deletes the old one only once the switching call has
// returned.
class Manipulator {
public:
    Manipulator(VeskObject* object, CVeskView* view) : object(object), view(view) {}
    virtual ~Manipulator() = default;
    Manipulator(const Manipulator&) = delete;
    Manipulator& operator=(const Manipulator&) = delete;

    // The counted handle hit at the window point that lies nearest the eye (the first at equal
    // depth), kept as the current handle; null when none.
    virtual HitBox* HitTest(int x, int y, int pass);
    // Each counted handle's DrawBox into the display list the kind has made.
    virtual void DrawHandles(std::uint32_t drawFlags);
    virtual void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) = 0;
    virtual void OnDoubleClick(std::uint32_t, int, int) {}
    // One drag step; `chorKeys` is 1 in a choreography view.
    virtual void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) = 0;
    virtual void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) = 0;
    virtual void OnRightButton(std::uint32_t, int, int) {}
    // One step for the arrow commands; non-zero when handled.
    virtual int Nudge(int commandId) = 0;
    // Handle space to the view's space.
    virtual Matrix34 GetHandleMatrix() const = 0;
    // Its rotation gives the directions of the manipulator's axes.
    virtual Matrix34 GetAxisMatrix() const = 0;
    // The object's pivot in world space, about which the view turns.
    virtual void GetPivot(Vec3& pivot) const = 0;
    // The object and the handles drawn again after the view was rendered.
    virtual void Refresh() {}
    virtual int GetMode() const { return kManipulatorStandard; }
    virtual bool CanTranslate() const { return false; }
    virtual bool CanScale() const { return false; }
    virtual bool CanRotate() const { return false; }
    // Replace this manipulator in its view by the kind of that mode.
    virtual void SetStandardMode() {}
    virtual void SetTranslateMode() {}
    virtual void SetScaleMode() {}
    virtual void SetRotateMode() {}
    // The "World Space" preference changed.
    virtual void OnSpaceChanged() {}
    // The handles placed again from the object.
    virtual void LayoutHandles() {}

    // The handles; only the first `handleCount` are hit and drawn.
    std::vector<HitBox> handles;
    int handleCount = 0;
    VeskObject* object = nullptr;
    Manipulator* next = nullptr;
    CVeskView* view = nullptr;
    HitBox* currentHandle = nullptr;
    float bestDepth = 0;
    // Exists only while a kind draws.
    DisplayList* displayList = nullptr;

protected:
    // The view's render context; null when the view has none.
    RenderInfo* ViewContext() const;
    // Makes `replacement` (for the same object and view) the view's manipulator in the order
    // of a mode switch: erase, roll the dirty rectangles, render the object again, draw the new
    // handles, present. This manipulator is deleted by the view after the call that switched.
    // The views of `rendered` (null: the manipulator's object) render it again.
    void SwitchTo(Manipulator* replacement, VeskObject* rendered = nullptr);
};
