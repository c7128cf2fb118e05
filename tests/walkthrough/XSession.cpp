// Real input events through the X server, and its picture of the screen.
#include "XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A failed request (a grab partly off screen) is the test's to report, not a reason to end
// the test program, which the library's default handler would do.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The title of the window or, under a window manager's frame, of the first window within it
// that has one; empty when none has.
std::string TitleWithin(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        std::string title = name;
        XFree(name);
        return title;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::string title;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && title.empty(); ++i)
            title = TitleWithin(display, children[i]);
        if (children)
            XFree(children);
    }
    return title;
}

// The window at or below `window` whose title starts with `title` and that has the property
// `state`; 0 when there is none.
Window ManagedWithin(Display* display, Window window, const std::string& title, Atom state) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool named = std::string(name).rfind(title, 0) == 0;
        XFree(name);
        int count = 0;
        Atom* properties = XListProperties(display, window, &count);
        const bool managed =
            properties && std::find(properties, properties + count, state) != properties + count;
        if (properties)
            XFree(properties);
        if (named && managed)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = ManagedWithin(display, children[i], title, state);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

struct XSession::Shared {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
};

XSession::XSession(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_)
        return;
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
    // A tapped key is down for a moment only, but on a busy machine this process may wait longer
    // than the keyboard's repeat delay to release it, and the server would type it again: keys
    // repeat only once a walk asks for it.
    XAutoRepeatOff(display_);
    if (!XShmQueryExtension(display_))
        return;
    const int screen = DefaultScreen(display_);
    auto shared = std::make_unique<Shared>();
    shared->image =
        XShmCreateImage(display_, DefaultVisual(display_, screen),
                        static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr,
                        &shared->segment, static_cast<unsigned>(DisplayWidth(display_, screen)),
                        static_cast<unsigned>(DisplayHeight(display_, screen)));
    if (!shared->image)
        return;
    const std::size_t size =
        static_cast<std::size_t>(shared->image->bytes_per_line) * shared->image->height;
    shared->segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (shared->segment.shmid >= 0) {
        shared->segment.shmaddr = shared->image->data =
            static_cast<char*>(shmat(shared->segment.shmid, nullptr, 0));
        const bool attached = shared->segment.shmaddr != reinterpret_cast<char*>(-1) &&
                              XShmAttach(display_, &shared->segment);
        XSync(display_, False);
        // Marked for removal once the server holds it: the segment goes with the last process
        // attached, however this one ends.
        shmctl(shared->segment.shmid, IPC_RMID, nullptr);
        if (attached) {
            shared_ = std::move(shared);
            return;
        }
        if (shared->segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(shared->segment.shmaddr);
    }
    shared->image->data = nullptr;
    XDestroyImage(shared->image);
}

XSession::~XSession() {
    if (!display_)
        return;
    if (shared_) {
        XShmDetach(display_, &shared_->segment);
        shmdt(shared_->segment.shmaddr);
        shared_->image->data = nullptr;
        XDestroyImage(shared_->image);
    }
    XCloseDisplay(display_);
}

QRect XSession::Screen() const {
    if (!display_)
        return {};
    const int screen = DefaultScreen(display_);
    return QRect(0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

// Once the server handled the event, a gap of two milliseconds gives the next one a later time
// stamp (the server counts milliseconds): a key's release and its next press then read as two
// taps, not as the key repeating, and a press and its release as a click made by a hand. The
// events reach the program one by one in any case; a longer gap only left the processors idle.
void XSession::Pause() const {
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void XSession::MoveTo(QPoint point) {
    XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
    Pause();
}

void XSession::Press(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    Pause();
}

void XSession::Release(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    Pause();
}

void XSession::Click(QPoint point, int button) {
    MoveTo(point);
    Press(button);
    Release(button);
}

void XSession::DoubleClick(QPoint point) {
    MoveTo(point);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

unsigned XSession::CodeOf(const std::string& key, bool& shifted) const {
    shifted = false;
    const KeySym symbol = XStringToKeysym(key.c_str());
    if (symbol == NoSymbol)
        return 0;
    const unsigned code = XKeysymToKeycode(display_, symbol);
    if (code == 0)
        return 0;
    // A symbol that is not the key's first level needs Shift.
    shifted = XkbKeycodeToKeysym(display_, static_cast<::KeyCode>(code), 0, 0) != symbol &&
              XkbKeycodeToKeysym(display_, static_cast<::KeyCode>(code), 0, 1) == symbol;
    return code;
}

bool XSession::KeyDown(const std::string& key) {
    bool shifted = false;
    const unsigned code = CodeOf(key, shifted);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    Pause();
    return true;
}

bool XSession::KeyUp(const std::string& key) {
    bool shifted = false;
    const unsigned code = CodeOf(key, shifted);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Pause();
    return true;
}

bool XSession::Tap(const std::string& key, std::initializer_list<const char*> modifiers) {
    bool shifted = false;
    const unsigned code = CodeOf(key, shifted);
    if (code == 0)
        return false;
    for (const char* modifier : modifiers)
        KeyDown(modifier);
    if (shifted)
        KeyDown("Shift_L");
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    Pause();
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Pause();
    if (shifted)
        KeyUp("Shift_L");
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
        KeyUp(*modifier);
    return true;
}

void XSession::Type(const std::string& text) {
    for (char c : text) {
        // The printable ASCII characters are their own key symbols, named by these words.
        static const char* const names[] = {"space",     "exclam",     "quotedbl",  "numbersign",
                                            "dollar",    "percent",    "ampersand", "apostrophe",
                                            "parenleft", "parenright", "asterisk",  "plus",
                                            "comma",     "minus",      "period",    "slash"};
        std::string name;
        if (c >= ' ' && c <= '/')
            name = names[c - ' '];
        else if (c == '_')
            name = "underscore";
        else if (c == ':')
            name = "colon";
        else
            name = std::string(1, c);
        Tap(name);
    }
}

void XSession::SetKeyRepeat(int delayMilliseconds, int perSecond) {
    XAutoRepeatOn(display_);
    XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, static_cast<unsigned>(delayMilliseconds),
                         static_cast<unsigned>(1000 / perSecond));
    XSync(display_, False);
}

void XSession::Sync() {
    XSync(display_, False);
}

XImage* XSession::ReadScreen() const {
    if (!display_)
        return nullptr;
    if (shared_)
        return XShmGetImage(display_, DefaultRootWindow(display_), shared_->image, 0, 0, AllPlanes)
                   ? shared_->image
                   : nullptr;
    const QRect screen = Screen();
    return XGetImage(display_, DefaultRootWindow(display_), 0, 0,
                     static_cast<unsigned>(screen.width()), static_cast<unsigned>(screen.height()),
                     AllPlanes, ZPixmap);
}

void XSession::Destroy(XImage* image) const {
    if (image && (!shared_ || image != shared_->image))
        XDestroyImage(image);
}

QImage XSession::Grab(QRect area) const {
    area &= Screen();
    XImage* image = area.isEmpty() ? nullptr : ReadScreen();
    if (!image)
        return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    // A 24-bit screen keeps each pixel in 32 bits as the picture does; any other is read
    // pixel by pixel.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                        image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                        image->byte_order == LSBFirst;
    const int width = area.width();
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (!direct) {
            for (int x = 0; x < width; ++x)
                line[x] =
                    0xff000000u | static_cast<QRgb>(XGetPixel(image, area.x() + x, area.y() + y));
            continue;
        }
        std::memcpy(line,
                    image->data + static_cast<std::size_t>(area.y() + y) * image->bytes_per_line +
                        static_cast<std::size_t>(area.x()) * 4,
                    static_cast<std::size_t>(width) * 4);
        for (QRgb *pixel = line, *end = line + width; pixel != end; ++pixel)
            *pixel |= 0xff000000u;
    }
    Destroy(image);
    return picture;
}

bool XSession::ScreenUnchanged() {
    XImage* image = ReadScreen();
    if (!image)
        return false;
    const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    const bool unchanged =
        lastScreen_.size() == size && std::memcmp(lastScreen_.data(), image->data, size) == 0;
    if (!unchanged)
        lastScreen_.assign(image->data, image->data + size);
    Destroy(image);
    return unchanged;
}

std::vector<XSession::ShownWindow> XSession::StackedWindows() const {
    std::vector<ShownWindow> windows;
    if (!display_)
        return windows;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return windows;
    // The root's children come from the bottom of the stack to the top.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        std::string title = TitleWithin(display_, children[i]);
        if (!title.empty())
            windows.push_back({std::move(title), QRect(attributes.x, attributes.y, attributes.width,
                                                       attributes.height)});
    }
    if (children)
        XFree(children);
    return windows;
}

std::string XSession::TopWindowAt(QPoint point, QRect* frame) const {
    const std::vector<ShownWindow> windows = StackedWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (!window->frame.contains(point))
            continue;
        if (frame)
            *frame = window->frame;
        return window->title;
    }
    return {};
}

unsigned long XSession::ClientWindow(const std::string& title) const {
    if (!display_)
        return 0;
    return ManagedWithin(display_, DefaultRootWindow(display_), title,
                         XInternAtom(display_, "WM_STATE", False));
}

int XSession::WindowState(const std::string& title) const {
    const Window window = ClientWindow(title);
    if (!window)
        return -1;
    const Atom state = XInternAtom(display_, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int value = -1;
    if (XGetWindowProperty(display_, window, state, 0, 2, False, state, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items >= 1)
        value = static_cast<int>(reinterpret_cast<const long*>(data)[0]);
    if (data)
        XFree(data);
    return value;
}

bool XSession::Minimise(const std::string& title) {
    const Window window = ClientWindow(title);
    if (!window)
        return false;
    XIconifyWindow(display_, window, DefaultScreen(display_));
    XSync(display_, False);
    return true;
}

bool XSession::Activate(const std::string& title) {
    const Window window = ClientWindow(title);
    if (!window)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager or task bar, which the manager obeys
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
    return true;
}
