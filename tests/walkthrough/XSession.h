// A connection to the X server that moves the mouse, presses its buttons and types keys through
// the XTest extension, as the hardware would, and reads the screen as the server shows it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

class XSession {
public:
    explicit XSession(const std::string& display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The server answers and has the XTest extension.
    bool Ready() const { return display_ && hasXTest_; }
    QRect Screen() const;

    void MoveTo(QPoint point);
    // Button 1 left, 2 middle, 3 right.
    void Press(int button);
    void Release(int button);
    void Click(QPoint point, int button = 1);
    void DoubleClick(QPoint point);

    // Keys by their X names ("Escape", "F2", "KP_1", "Delete", "a"), pressed and released with
    // the modifiers ("Control_L", "Shift_L", "Alt_L") held; false for a name the server's
    // keyboard has no key for.
    bool Tap(const std::string& key, std::initializer_list<const char*> modifiers = {});
    bool KeyDown(const std::string& key);
    bool KeyUp(const std::string& key);
    // Auto-repeat on, as a person's keyboard repeats a key held down: the first repeat after
    // `delayMilliseconds`, then `perSecond` a second. For the whole server; keys do not repeat
    // until then.
    void SetKeyRepeat(int delayMilliseconds, int perSecond);
    // Types printable ASCII text, with Shift where the character needs it.
    void Type(const std::string& text);

    // Waits until the server has handled every request sent so far.
    void Sync();
    // The pixels the server shows in the rectangle (clipped to the screen), opaque RGB32.
    QImage Grab(QRect area) const;
    // Reads the whole screen and answers whether it shows what it showed when last read here
    // (false the first time). A settling screen is read many times a second: the server writes
    // it into memory shared with this process, and nothing is allocated for it.
    bool ScreenUnchanged();
    // The title of the uppermost window the server shows at the point, and where the window
    // manager's frame around it lies; empty over none.
    std::string TopWindowAt(QPoint point, QRect* frame = nullptr) const;
    // Every window the server shows, from the bottom of the stack to the top, with its title
    // and where its frame (the window manager's, when it has one) lies.
    struct ShownWindow {
        std::string title;
        QRect frame;
    };
    std::vector<ShownWindow> StackedWindows() const;

    // What the window manager made of the program's window whose title starts with `title`
    // (its WM_STATE): 1 normal, 3 minimised, 0 withdrawn; -1 when no managed window has it.
    int WindowState(const std::string& title) const;
    // Asks the window manager to minimise that window, the request its minimise button and
    // a program's own minimise make; false when there is no such window.
    bool Minimise(const std::string& title);
    // Asks the window manager to bring that window back and give it the focus, as a task bar
    // does when its entry is clicked; false when there is no such window.
    bool Activate(const std::string& title);

private:
    // The managed window (one with a WM_STATE) whose title starts with `title`; 0 for none.
    unsigned long ClientWindow(const std::string& title) const;
    unsigned CodeOf(const std::string& key, bool& shifted) const;
    void Pause() const;
    // The whole screen as the server shows it now, in its own layout (the shared image when the
    // server shares memory, else a fresh one); null when it cannot be read. Destroy() it after.
    struct _XImage* ReadScreen() const;
    void Destroy(struct _XImage* image) const;

    _XDisplay* display_ = nullptr;
    bool hasXTest_ = false;
    // The server's shared picture of the screen, when it shares memory with this process.
    struct Shared;
    std::unique_ptr<Shared> shared_;
    std::vector<char> lastScreen_;
};
