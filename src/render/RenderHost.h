// What the render entry and the guides read from the shell above the renderer: the
// interruptible-redraw preferences, the application's command mode, the colour scheme and the
// user-interrupt test. The shell installs the answers at start-up.
#pragma once

#include "render/FrameBuffer.h"

// The colour-scheme items the guides draw with.
enum class SchemeColor {
    Background,
    Grid,
    SelectedControlPoints,
    Manipulators,
    XAxis,
    YAxis,
    ZAxis,
    ControlPoints,
    Objects
};

// The application's command modes the scene driver tells apart: view drags.
constexpr int kHostCommandPan = 2;
constexpr int kHostCommandZoom = 3;
constexpr int kHostCommandTurn = 4;

class RenderHost {
public:
    virtual ~RenderHost() = default;
    // The "Interrupt Drawing" preference.
    virtual bool InterruptDrawing() const = 0;
    // "Interrupt Limit": how many 500 ms steps a threaded redraw runs before input stops it.
    virtual float InterruptLimit() const = 0;
    virtual int CommandMode() const = 0;
    // Red, green, blue, 0.
    virtual ColorBytes Scheme(SchemeColor item) const = 0;
    // A mouse button or a key other than Shift and Ctrl waits; asked on the waiting thread.
    virtual bool UserInterrupted() const = 0;
    // The size of the scheme's "Manipulators" item: the half-width of bone joint squares.
    virtual int ManipulatorSize() const { return 0; }
    // The TV-safe and title-safe options: a view through a camera outlines those areas too.
    virtual bool TVSafe() const { return false; }
    virtual bool TitleSafe() const { return false; }
};

// The installed answers; without any: no interrupting, command mode 0, black, no input.
const RenderHost& GetRenderHost();
// Installs `host` (not owned; must outlive its use); null removes it. Answers the one installed
// before.
const RenderHost* InstallRenderHost(const RenderHost* host);
