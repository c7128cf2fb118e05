// The walk-throughs' driver.
#include "Walk.h"

#include "BuildOutputs.h"
#include "EngineViewCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Qt's PNG quality whose packing is zlib's quickest level.
constexpr int kQuickPngQuality = 85;

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Reads "x y width height". A number that is missing or unreadable leaves its place and those
// after it at 0, so an empty text gives an empty rectangle, which the view checks take as nothing
// to see.
QRect ParseRect(const std::string& text) {
    int x = 0, y = 0, width = 0, height = 0;
    std::istringstream(text) >> x >> y >> width >> height;
    return QRect(x, y, width, height);
}

} // namespace

// The parts are built in the order they depend on one another: display, mouse and keyboard,
// folder, program, main window. An early return leaves program_ unset, and before the input is
// made input_ too, which is why later methods test these pointers before they use them.
Walk::Walk(const std::string& name, const std::vector<std::string>& arguments,
           const std::string& settings, const std::string& manager, QSize screen)
    : display_(screen.width(), screen.height(), manager),
      output_(fs::path(TestOutputFolder()) / "walkthrough" / name), start_(Clock::now()) {
    // A reason to skip is no failure: the test reads it through SkipReason() and skips. Returning
    // here also leaves the output of an earlier run in place.
    if (!display_.SkipReason().empty())
        return;
    // Pictures and logs of an earlier run under this name go, so what lies in the folder
    // afterwards belongs to this run. Two walks of the same name would clear each other's output.
    fs::remove_all(output_);
    fs::create_directories(output_);
    if (!display_.Ready()) {
        ADD_FAILURE() << "the virtual display did not start";
        return;
    }
    input_ = std::make_unique<XSession>(display_.Name());
    if (!input_->Ready()) {
        ADD_FAILURE() << "no XTest on the virtual display " << display_.Name();
        return;
    }
    // The user's files are copies of the examples, which the walk may change.
    folder_ = fs::temp_directory_path() / ("vesk-walk-" + name + "-" + std::to_string(::getpid()));
    // The process id keeps walks of parallel test processes apart. A folder left behind by an
    // earlier process with the same id is cleared first, since copy_file below throws when its
    // target exists. It also throws for anything but a regular file, so the examples must lie flat
    // in their folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "files");
    for (const fs::directory_entry& example : fs::directory_iterator(ExamplePath("")))
        fs::copy_file(example.path(), folder_ / "files" / example.path().filename());
    // Resolved and Settings both build paths from folder_, so the folder must be set before they
    // are called.
    program_ = std::make_unique<DrivenProgram>(folder_, display_.Name(), Resolved(arguments),
                                               Settings(settings));
    started_ = WaitForMainWindow();
}

// Makes the text of the settings file: the start-up tip's section, then the caller's text with
// "{files}" replaced by the folder of copied examples wherever it occurs.
std::string Walk::Settings(const std::string& settings) const {
    // No tip of the day waits for a user at start-up.
    std::string profile = "[Tip]\nStartUp=1\n" + settings;
    // The search starts over from the beginning after each replacement and 7 is the length of
    // "{files}". The loop ends because the folder's path doesn't hold the placeholder itself, so a
    // walk must not be named with it.
    for (std::size_t at; (at = profile.find("{files}")) != std::string::npos;)
        profile.replace(at, 7, (folder_ / "files").string());
    return profile;
}

// Replaces the placeholder at the start of an argument and nowhere else, unlike Settings:
// "{files}/Box.mdl" loses its first 8 characters and becomes Box.mdl in the walk's own files
// folder. Other arguments pass unchanged.
std::vector<std::string> Walk::Resolved(const std::vector<std::string>& arguments) const {
    std::vector<std::string> resolved;
    for (const std::string& argument : arguments)
        resolved.push_back(argument.rfind("{files}/", 0) == 0
                               ? (folder_ / "files" / argument.substr(8)).string()
                               : argument);
    return resolved;
}

// Polls the program's geometry until its main window is listed, then settles. The wait ends early
// when the program exits, so a crash at start-up doesn't cost the whole minute.
bool Walk::WaitForMainWindow() {
    // The sanitizer build takes a while to show its window.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    bool shown = false;
    while (Clock::now() < deadline && program_->Running()) {
        const std::optional<std::string> geometry = program_->Request("geometry", 5);
        // The title is matched by its beginning, as the name of what the window shows follows the
        // program's name.
        if (geometry &&
            ScreenGeometry::Parse(*geometry).ShowsPrefix("window", "Vesk 3D Animation")) {
            shown = Settle();
            break;
        }
        Sleep(100);
    }
    // Called for its side effect: when the program has ended or doesn't answer, Alive records that
    // along with its last output, which says more than the failure below.
    if (!shown)
        Alive();
    EXPECT_TRUE(shown) << "the program's window did not come up";
    return shown;
}

// Leaves by the File menu and expects a clean end. The last click goes straight to the input
// instead of through Click, whose Settle would ping a program that is gone and have Alive report a
// death.
bool Walk::Exit() {
    if (!Click("menubar", "File"))
        return false;
    const std::optional<ScreenWidget> exit = WaitFor("menu", "Exit");
    if (!exit)
        return false;
    // The program ends: nothing answers the settling that follows a click.
    input_->Click(exit->Center());
    const std::string ended = WaitForExit(30);
    // WaitForExit gives an empty string when the 30 seconds run out, so a program that stays up
    // fails here just as one with another exit status does.
    EXPECT_EQ(ended, "exited with status 0") << "step \"" << step_ << "\"";
    return ended == "exited with status 0";
}

// Starts the program anew in the same folder, so it meets the files as the walk has changed them.
// Absent settings are handed on as absent. An empty string is something else: Settings turns it
// into a profile that holds the start-up tip's section.
bool Walk::StartAgain(const std::vector<std::string>& arguments,
                      const std::optional<std::string>& settings) {
    if (!program_)
        return false;
    // The old program is stopped before its log is set aside, and the log is set aside before the
    // next launch uses the same folder. The first restart leaves program-1.log, the second
    // program-2.log; the last program's log is kept by the destructor as program.log.
    program_->Stop();
    std::error_code ignored;
    fs::copy_file(folder_ / "program.log",
                  output_ / ("program-" + std::to_string(++launches_) + ".log"),
                  fs::copy_options::overwrite_existing, ignored);
    started_ = false;
    // Cleared so that a death of the new program is reported even when that of the old one was
    // reported or expected.
    reportedDeath_ = false;
    program_ = std::make_unique<DrivenProgram>(
        folder_, display_.Name(), Resolved(arguments),
        settings ? std::optional<std::string>(Settings(*settings)) : std::nullopt);
    started_ = WaitForMainWindow();
    return started_;
}

// Looks for titles ending in " *", such as "Box *", among the windows, subwindows and views. The
// last one found is named in the failure and returned; an empty result means that none is marked.
std::string Walk::ExpectNothingModified() {
    // The report is kept in a variable because All returns pointers into it.
    const ScreenGeometry shown = Geometry();
    std::string marked;
    for (const char* kind : {"window", "subwindow", "view"})
        for (const ScreenWidget* window : shown.All(kind))
            if (window->key.size() > 2 && window->key.compare(window->key.size() - 2, 2, " *") == 0)
                marked = window->key;
    EXPECT_EQ(marked, "") << "step \"" << step_ << "\": marked modified";
    return marked;
}

// The log is saved first, since the folder that holds it is deleted at the end, and the program is
// stopped before its files are taken away. Errors are ignored, as a destructor must not throw; the
// pictures in output_ stay.
Walk::~Walk() {
    if (program_) {
        std::error_code ignored;
        fs::copy_file(program_->Folder() / "program.log", output_ / "program.log",
                      fs::copy_options::overwrite_existing, ignored);
        program_->Stop();
        fs::remove_all(program_->Folder(), ignored);
    }
}

double Walk::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

// Returns the program's account of its end, or an empty string when it still runs at the deadline
// or was never launched. Neither case records a failure, so the caller has to judge the result.
std::string Walk::WaitForExit(double seconds) {
    if (!program_)
        return {};
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (program_->Running()) {
        if (Clock::now() >= deadline)
            return {};
        Sleep(50);
    }
    // The end was waited for, so Alive must not report it as a death later. Alive still returns
    // false.
    reportedDeath_ = true;
    return program_->Ended();
}

std::string Walk::ProgramOutput() const {
    return program_ ? program_->OutputTail() : std::string();
}

// Starts a new step: the pictures, files and failures that follow carry its name and number, and
// its unlabelled pictures count from 1 again.
void Walk::Step(const std::string& name) {
    step_ = name;
    ++stepNumber_;
    pictureNumber_ = 0;
}

// Makes a file name's beginning from the step: the first step, "select all from the Edit menu",
// gives "01-select-all-from-the-Edit-menu". Slashes and quotes become dashes too, so a step can't
// lead into another folder.
std::string Walk::Slug() const {
    std::string slug;
    // The cast matters for bytes beyond ASCII: std::isalnum is undefined for the negative values
    // that a signed char would give.
    for (char c : step_)
        slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    char number[8];
    std::snprintf(number, sizeof number, "%02d", stepNumber_);
    return number + std::string("-") + slug;
}

// Joins the step's slug, a label and the extension: label "1" gives "01-...-1.png", and an empty
// label leaves out its dash as well. The label is taken as it is, so it must suit a file name.
fs::path Walk::StepFile(const std::string& label, const char* extension) const {
    return output_ / (Slug() + (label.empty() ? "" : "-" + label) + extension);
}

// Moves with button 1 held, in `steps` equal parts, settling after every move so that the program
// handles them one by one instead of as a single jump.
bool Walk::Drag(QPoint from, QPoint to, int steps) {
    input_->MoveTo(from);
    input_->Press(1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the rounding from adding up and lands the last move
        // exactly on `to`: from 0 to 10 in 4 steps the mouse passes 3, 5, 8 and 10.
        input_->MoveTo(from + (to - from) * i / steps);
        if (!Settle())
            return false;
    }
    input_->Release(1);
    return Settle();
}

// Like Drag, but the views are compared with a full redraw after every move and after the release,
// which catches traces that partial repainting leaves during the drag. It returns nothing because
// ASSERT_TRUE needs a void function; callers look for fatal failures instead.
void Walk::CheckedDrag(QPoint from, QPoint to, int steps,
                       const std::function<std::vector<QRect>(int)>& ignoredDuring) {
    input_->MoveTo(from);
    input_->Press(1);
    for (int i = 1; i <= steps; ++i) {
        input_->MoveTo(from + (to - from) * i / steps);
        ASSERT_TRUE(Settle());
        // `ignoredDuring`, when given, is asked with the number of the move, from 1, for the
        // screen areas to leave out. At least one view must have been compared, or the check would
        // pass without having looked at anything.
        EXPECT_GE(
            ExpectViewsEqualFullRedraw(ignoredDuring ? ignoredDuring(i) : std::vector<QRect>()), 1)
            << "move " << i;
    }
    input_->Release(1);
    ASSERT_TRUE(Settle());
    EXPECT_GE(ExpectViewsEqualFullRedraw(), 1) << "release";
}

// Drags the ring whose four handles start at index `first` by `sweep` degrees, positive being
// counterclockwise on the screen. The mouse follows a circle about the handles' middle, and after
// every move the grabbed handle must lie under it. This suits a ring that faces the viewer, where
// the drawn ring is a circle.
void Walk::SweepRing(const std::string& title, std::size_t first, float sweep) {
    std::vector<ScreenWidget> handles = Handles(title);
    ASSERT_GE(handles.size(), first + 4) << "step \"" << step_ << "\": no ring";
    QPointF centre;
    for (std::size_t i = first; i < first + 4; ++i)
        centre += QPointF(handles[i].Center()) / 4;
    const QPoint grab = handles[first].Center();
    const QPointF offset = QPointF(grab) - centre;
    input_->MoveTo(grab);
    input_->Press(1);
    // No move turns by more than 30 degrees: 30 takes one move, 45 takes two of 22.5, and -90
    // takes three of -30. A sweep of 0 gives just a press and a release.
    const int moves = int(std::ceil(std::fabs(sweep) / 30));
    for (int i = 1; i <= moves; ++i) {
        // The angle is taken from the start of the drag instead of the last move, so rounding to
        // whole pixels doesn't build up. With an offset of (10, 0), a quarter turn gives (0, -10),
        // which is straight up.
        const double swept = sweep * double(i) / double(moves) * M_PI / 180;
        // Counterclockwise on a screen whose y grows downwards.
        const QPointF turned(offset.x() * std::cos(swept) + offset.y() * std::sin(swept),
                             -offset.x() * std::sin(swept) + offset.y() * std::cos(swept));
        const QPoint mouse = (centre + turned).toPoint();
        input_->MoveTo(mouse);
        ASSERT_TRUE(Settle());
        // The program may take the move some while after it answered the settling, when a busy
        // machine leaves its reading of the window system's events behind.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        // Reads the handles afresh and measures how far the grabbed one lies from the mouse, as
        // the sum of the horizontal and vertical distances. -1 means that the handle is gone; it
        // ends the loop below at once and fails the assertion after it.
        const auto trail = [&] {
            handles = Handles(title);
            return handles.size() > first ? (handles[first].Center() - mouse).manhattanLength()
                                          : -1;
        };
        int trailing = trail();
        while (trailing > 4 && Clock::now() < deadline) {
            Sleep(50);
            trailing = trail();
        }
        ASSERT_GE(trailing, 0) << "step \"" << step_ << "\", move " << i << ": no handle " << first;
        // The same 4 pixels as in the loop, so this fails only when the handle hasn't caught up by
        // the deadline.
        EXPECT_LE(trailing, 4) << "step \"" << step_ << "\", move " << i
                               << ": the grabbed handle trails the mouse";
    }
    input_->Release(1);
    ASSERT_TRUE(Settle());
}

// Whether the program runs and answers. When it doesn't, the step, the last picture and the
// program's output are recorded as a failure, so callers can simply return.
bool Walk::Alive() {
    if (program_ && program_->Running() && program_->Request("ping", 20))
        return true;
    // One failure per launch is enough: the walk's later calls would all run into the same dead
    // program. StartAgain clears the flag and WaitForExit sets it for an end that was expected.
    if (!reportedDeath_ && program_) {
        reportedDeath_ = true;
        ADD_FAILURE() << "step \"" << step_ << "\": the program "
                      << (program_->Running() ? "stopped answering" : program_->Ended())
                      << "; last picture " << lastPicture_ << "; its last output:\n"
                      << program_->OutputTail();
    }
    return false;
}

// Waits until the input sent so far has been handled and drawn. Methods that act on the program
// end with it, so that the next one meets a screen at rest. False means that the program is gone
// or silent; a late answer to Alive's own ping still counts as true.
bool Walk::Settle() {
    if (!input_ || !program_)
        return false;
    input_->Sync();
    // Two answers in turn: the events sent before the first reached the program's queue
    // before it answered the second.
    if (!program_->Request("ping", 20) || !program_->Request("ping", 20))
        return Alive();
    // Then the screen holds still: what the program asked the server to show is shown.
    input_->ScreenUnchanged();
    // The answer of the call above is dropped: what counts is that nothing changes over a pause of
    // 30 milliseconds. A screen that keeps changing for 5 seconds is accepted as it is, so
    // movement on the screen alone doesn't fail a walk.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        Sleep(30);
        if (input_->ScreenUnchanged())
            return true;
    }
    return true;
}

// Gives an empty report when there is no answer, without recording a failure. Loops that wait on
// it therefore ask Alive first, to tell a dead program from a widget that isn't shown yet.
ScreenGeometry Walk::Geometry() {
    if (!program_)
        return {};
    const std::optional<std::string> text = program_->Request("geometry");
    return text ? ScreenGeometry::Parse(*text) : ScreenGeometry();
}

bool Walk::Shows(const std::string& kind, const std::string& key) {
    return Geometry().Shows(kind, key);
}

// Asks for the geometry every 50 milliseconds until the widget is listed, by its whole key or with
// `prefix` by the beginning of it. The loop tests its deadline last, so even a wait of 0 seconds
// looks once. Running out of time is a failure, recorded together with a picture.
std::optional<ScreenWidget> Walk::WaitFor(const std::string& kind, const std::string& key,
                                          double seconds, bool prefix) {
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        if (!Alive())
            return std::nullopt;
        const ScreenGeometry geometry = Geometry();
        const ScreenWidget* widget =
            prefix ? geometry.FindPrefix(kind, key) : geometry.Find(kind, key);
        // Returned by value, because the pointer leads into a report that ends with this turn of
        // the loop.
        if (widget)
            return *widget;
        Sleep(50);
    } while (Clock::now() < deadline);
    Picture("missing");
    ADD_FAILURE() << "step \"" << step_ << "\": no " << kind << " \"" << key << "\" on the screen";
    return std::nullopt;
}

// The counterpart of WaitFor, with one difference: a widget that stays until the deadline gives
// false without a recorded failure, so the caller has to check the result.
bool Walk::WaitGone(const std::string& kind, const std::string& key, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        if (!Alive())
            return false;
        if (!Geometry().Shows(kind, key))
            return true;
        Sleep(50);
    } while (Clock::now() < deadline);
    return false;
}

// Waits for an active window other than the main one, whatever its title, and returns the first in
// the report's order. Callers compare the key themselves to learn which dialog came up.
std::optional<ScreenWidget> Walk::WaitForDialog(double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        if (!Alive())
            return std::nullopt;
        const ScreenGeometry geometry = Geometry();
        for (const ScreenWidget* window : geometry.All("window"))
            // The main window's title is the program's name, a dash and what it shows.
            if (window->Active() && window->key.rfind("Vesk 3D Animation -", 0) != 0)
                return *window;
        Sleep(50);
    } while (Clock::now() < deadline);
    Picture("missing");
    ADD_FAILURE() << "step \"" << step_ << "\": no dialog came up";
    return std::nullopt;
}

// Being listed isn't enough here: the window must also carry the active flag. Just the first
// window whose title begins with `title` is looked at, so the beginning must be long enough to
// tell it from others.
std::optional<ScreenWidget> Walk::WaitForActive(const std::string& title, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        if (!Alive())
            return std::nullopt;
        const ScreenGeometry geometry = Geometry();
        const ScreenWidget* window = geometry.FindPrefix("window", title);
        if (window && window->Active())
            return *window;
        Sleep(50);
    } while (Clock::now() < deadline);
    Picture("missing");
    ADD_FAILURE() << "step \"" << step_ << "\": no active window \"" << title << "\"";
    return std::nullopt;
}

// Asks the display instead of the program's report, and so tells what really lies on top at that
// point. It records no failure: on running out of time the title found last is returned for the
// caller to compare.
std::string Walk::WaitForTopWindowAt(QPoint point, const std::string& title, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    std::string top = input_->TopWindowAt(point);
    while (top.rfind(title, 0) != 0 && Clock::now() < deadline) {
        Sleep(50);
        top = input_->TopWindowAt(point);
    }
    return top;
}

// Answers a file dialog by keyboard: select what the name field holds, type the full path over it
// and press Return. This relies on the dialog opening with the focus in that field.
bool Walk::ChooseFile(const std::string& title, const fs::path& path) {
    const std::optional<ScreenWidget> dialog = WaitForDialog();
    if (!dialog)
        return false;
    if (dialog->key.rfind(title, 0) != 0) {
        ADD_FAILURE() << "step \"" << step_ << "\": the dialog in front is \"" << dialog->key
                      << "\", not a \"" << title << "\" dialog";
        return false;
    }
    if (!Key("a", {"Control_L"}))
        return false;
    input_->Type(path.string());
    if (!Key("Return"))
        return false;
    // Waits on the dialog's full key, since `title` may be just the beginning of it and WaitGone
    // compares whole keys. A dialog that stays has not accepted the path.
    if (WaitGone("window", dialog->key))
        return true;
    Picture("stayed open");
    ADD_FAILURE() << "step \"" << step_ << "\": the dialog \"" << dialog->key << "\" stayed open";
    return false;
}

// Collects the handles of the views whose title begins with `title`, each placed at the index that
// follows the last '#' of its key: "Lift#4" goes to element 4. An index that the report leaves out
// holds an empty widget, so the size tells the highest index, not the number of handles.
std::vector<ScreenWidget> Walk::Handles(const std::string& title) {
    std::vector<ScreenWidget> handles;
    const ScreenGeometry geometry = Geometry();
    for (const ScreenWidget* handle : geometry.All("handle")) {
        const std::size_t hash = handle->key.rfind('#');
        if (handle->key.rfind(title, 0) != 0 || hash == std::string::npos)
            continue;
        const std::size_t index = std::stoul(handle->key.substr(hash + 1));
        if (handles.size() <= index)
            handles.resize(index + 1);
        handles[index] = *handle;
    }
    return handles;
}

// Waits for the widget, so a click may follow directly on whatever makes it appear. The place
// comes from the report just read, and WaitFor has already recorded the failure when nothing is
// found.
bool Walk::Click(const std::string& kind, const std::string& key, int button) {
    const std::optional<ScreenWidget> widget = WaitFor(kind, key);
    if (!widget)
        return false;
    input_->Click(widget->Center(), button);
    return Settle();
}

bool Walk::DoubleClick(const std::string& kind, const std::string& key) {
    const std::optional<ScreenWidget> widget = WaitFor(kind, key);
    if (!widget)
        return false;
    input_->DoubleClick(widget->Center());
    return Settle();
}

// Clicks its way down a path: "Edit/Select All" clicks "Edit" in the menu bar and then "Select
// All" in the menu. Each click waits for its item, which gives the menu before it time to open. A
// slash separates levels, so an item with one in its name can't be reached.
bool Walk::Menu(const std::string& path) {
    std::size_t start = 0;
    std::string kind = "menubar";
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!Click(kind, name))
            return false;
        if (slash == std::string::npos)
            return true;
        kind = "menu";
        start = slash + 1;
    }
}

// An unknown key is recorded as a failure but doesn't change the result, which tells whether the
// program settled afterwards.
bool Walk::Key(const std::string& key, std::initializer_list<const char*> modifiers) {
    if (!input_)
        return false;
    EXPECT_TRUE(input_->Tap(key, modifiers)) << "step \"" << step_ << "\": no key " << key;
    return Settle();
}

// Control+A selects the old text so that the typing replaces it, and Return makes the field take
// the value.
bool Walk::TypeInto(const std::string& kind, const std::string& key, const std::string& text) {
    if (!Click(kind, key))
        return false;
    input_->Tap("a", {"Control_L"});
    input_->Type(text);
    input_->Tap("Return");
    return Settle();
}

// Looks once, without waiting, and returns the full path of the first item that ends with `tail`.
// The comparison knows nothing of path levels: "Lid" would also match an item named "EyeLid",
// while "/Lid" would not. The size test keeps the subtraction from wrapping around.
std::string Walk::TreeItemEnding(const std::string& tail) {
    const ScreenGeometry shown = Geometry();
    for (const ScreenWidget* item : shown.All("tree"))
        if (item->key.size() >= tail.size() &&
            item->key.compare(item->key.size() - tail.size(), tail.size(), tail) == 0)
            return item->key;
    ADD_FAILURE() << "no tree item ending with " << tail << " (" << step_ << ")";
    return {};
}

// Saves the whole screen among the step's files and returns it for checking. Unlabelled pictures
// are numbered; a labelled one leaves the count alone, and a second with the same label in the
// same step replaces the first.
QImage Walk::Picture(const std::string& label) {
    if (!input_)
        return {};
    QImage picture = input_->Grab(input_->Screen());
    lastPicture_ = StepFile(label.empty() ? std::to_string(++pictureNumber_) : label, ".png");
    // Packed at the quickest level: a walk keeps a hundred screens and spent more time
    // packing them than driving the program.
    picture.save(QString::fromStdString(lastPicture_.string()), "PNG", kQuickPngQuality);
    return picture;
}

// Matched by the beginning, so a view is still found when its title goes on after the name, as
// with the " *" of a modified document.
std::optional<ScreenWidget> Walk::View(const std::string& title) {
    return WaitFor("view", title, 30, true);
}

// Waits until the first view of `document` has a title that ends with `ending`, or with `anywhere`
// one that holds it at any place. On failure the title seen last is reported; it is empty when no
// such view was shown.
std::string Walk::WaitForViewTitle(const std::string& document, const std::string& ending,
                                   bool anywhere) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string title;
    while (Clock::now() < deadline) {
        const ScreenGeometry shown = Geometry();
        if (const ScreenWidget* view = shown.FindPrefix("view", document)) {
            title = view->key;
            const bool ends =
                title.size() >= ending.size() &&
                title.compare(title.size() - ending.size(), ending.size(), ending) == 0;
            if (ends || (anywhere && title.find(ending) != std::string::npos))
                return title;
        }
        Sleep(50);
    }
    ADD_FAILURE() << step_ << ": the view shows \"" << title << "\", not " << ending;
    return {};
}

// Compares what the screen shows of each view with a picture the program draws of it from scratch,
// pixel by pixel. Returns the number of views compared, which callers check to be at least 1,
// since 0 means that nothing was tested.
int Walk::ExpectViewsEqualFullRedraw(const std::vector<QRect>& ignored) {
    if (!Settle())
        return 0;
    // Grabbed before the redraw is asked for, so that nothing the request does to the screen can
    // hide a difference.
    const QImage screen = Picture();
    const std::optional<std::string> reply = program_->Request("redraw", 60);
    if (!reply) {
        Alive();
        return 0;
    }
    // The reply has the form of a geometry report with two fields put to other use: the flags hold
    // the rectangle of the view that is visible, and the text holds the file of the redrawn
    // picture.
    const ScreenGeometry views = ScreenGeometry::Parse(*reply);
    int compared = 0;
    for (const ScreenWidget& view : views.Widgets()) {
        const QRect seen = ParseRect(view.flags) & view.rect;
        const QImage redraw(QString::fromStdString(view.text));
        // A view that is wholly covered, or whose picture can't be read, isn't counted as
        // compared.
        if (seen.isEmpty() || redraw.isNull())
            continue;
        ++compared;
        const QImage shown = screen.copy(view.rect);
        QImage difference(view.rect.size(), QImage::Format_RGB32);
        difference.fill(Qt::black);
        int differing = 0;
        QRect where;
        for (int y = 0; y < view.rect.height(); ++y)
            for (int x = 0; x < view.rect.width(); ++x) {
                // Compared in screen coordinates, which is how `ignored` and `seen` are given,
                // while the pictures are read at the view's own x and y.
                const QPoint at = view.rect.topLeft() + QPoint(x, y);
                if (!seen.contains(at))
                    continue;
                bool skip = false;
                for (const QRect& area : ignored)
                    skip = skip || area.contains(at);
                // The alpha bits are set on both sides, so that pictures which differ in nothing
                // but alpha count as equal.
                if (skip || (shown.pixel(x, y) | 0xff000000u) == (redraw.pixel(x, y) | 0xff000000u))
                    continue;
                ++differing;
                where |= QRect(x, y, 1, 1);
                difference.setPixel(x, y, qRgb(255, 0, 255));
            }
        if (differing == 0)
            continue;
        // Named after the step's picture they were taken with.
        const std::string label =
            std::to_string(pictureNumber_) + "-view-" + std::to_string(compared);
        shown.save(QString::fromStdString(StepFile(label + "-screen", ".png").string()));
        redraw.save(QString::fromStdString(StepFile(label + "-redraw", ".png").string()));
        difference.save(QString::fromStdString(StepFile(label + "-difference", ".png").string()));
        ADD_FAILURE() << "step \"" << step_ << "\": the view \"" << view.key << "\" differs from a "
                      << "full redraw in " << differing << " pixels within (" << where.x() << ", "
                      << where.y() << ") " << where.width() << "x" << where.height() << "; see "
                      << StepFile(label + "-*", ".png");
    }
    // The redraw's pictures were read; they are not the step's.
    for (const ScreenWidget& view : views.Widgets()) {
        std::error_code ignoredError;
        fs::remove(view.text, ignoredError);
    }
    return compared;
}

namespace {

// A view of the "viewcheck" reply: its title, where it lies and what of it shows on the screen,
// and the program's account of it.
struct AccountedView {
    std::string title;
    QRect rect, seen;
    // Absent when the program's account couldn't be read; `error` then says why.
    std::optional<EngineViewFacts> facts;
    std::string error;
};

// Reads blocks that open with "view", the title, the place and the visible part, separated by
// tabs, and run on to a line "end". Lines outside a block are passed over.
std::vector<AccountedView> ParseViewChecks(const std::string& reply) {
    std::vector<AccountedView> views;
    std::istringstream lines(reply);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("view\t", 0) != 0)
            continue;
        std::istringstream fields(line.substr(5));
        AccountedView view;
        std::string place, seenPlace;
        std::getline(fields, view.title, '\t');
        std::getline(fields, place, '\t');
        std::getline(fields, seenPlace, '\t');
        std::string report;
        // Reads on from the same stream as the outer loop, which therefore goes on after this
        // view's "end". The lines are gathered unread for ParseViewCheckReport.
        for (std::string fact; std::getline(lines, fact) && fact != "end";)
            report += fact + "\n";
        view.rect = ParseRect(place);
        view.seen = ParseRect(seenPlace) & view.rect;
        view.facts = ParseViewCheckReport(report, view.error);
        views.push_back(std::move(view));
    }
    return views;
}

// The program leaves these files for the walk to delete. A view without facts is passed over, as
// the file's name is known from them alone.
void RemoveRenderedFiles(const std::vector<AccountedView>& views) {
    for (const AccountedView& view : views) {
        if (view.facts && !view.facts->renderedFile.empty()) {
            std::error_code ignoredError;
            fs::remove(view.facts->renderedFile, ignoredError);
        }
    }
}

} // namespace

// Judges every view whose title begins with `title` against the view settings that the test
// expects. The counts are summed over those views, so a test can demand that points, joints or
// outlines were really found and not just that nothing failed.
Walk::EngineCheckCounts Walk::ExpectViewMatchesEngine(const std::string& title,
                                                      const ExpectedView& expected,
                                                      const std::vector<QRect>& ignored) {
    EngineCheckCounts counts;
    if (!Settle())
        return counts;
    const QImage screen = Picture();
    const std::optional<std::string> reply = program_->Request("viewcheck", 60);
    if (!reply) {
        Alive();
        return counts;
    }
    const std::vector<AccountedView> views = ParseViewChecks(*reply);
    for (const AccountedView& view : views) {
        if (view.title.rfind(title, 0) != 0)
            continue;
        if (!view.facts) {
            ADD_FAILURE() << "step \"" << step_ << "\": the view \"" << view.title
                          << "\": " << view.error;
            continue;
        }
        const EngineViewFacts& facts = *view.facts;
        const QRect& rect = view.rect;
        // What other windows cover, and what the caller leaves out, in the view's coordinates.
        std::vector<QRect> skipped;
        // From the screen's coordinates to the view's: with the view at (100, 50), an area at
        // (110, 60) moves to (10, 10).
        for (const QRect& area : ignored)
            skipped.push_back(area.translated(-rect.topLeft()));
        const QRect shownPart = view.seen.translated(-rect.topLeft());
        const QRect whole(QPoint(0, 0), rect.size());
        // Four strips around the visible part, above, below, left and right of it. In a view of
        // 200 by 100 of which the upper 60 rows show, the strip below runs from (0, 60) to (199,
        // 99), and the other three come out invalid and are dropped. The strips may overlap, which
        // does no harm to areas that are skipped.
        for (const QRect& side : {QRect(QPoint(0, 0), QPoint(whole.right(), shownPart.top() - 1)),
                                  QRect(QPoint(0, shownPart.bottom() + 1), whole.bottomRight()),
                                  QRect(QPoint(0, 0), QPoint(shownPart.left() - 1, whole.bottom())),
                                  QRect(QPoint(shownPart.right() + 1, 0), whole.bottomRight())})
            if (side.isValid())
                skipped.push_back(side);
        const QImage shown = screen.copy(rect);
        const EngineViewJudgement judgement = JudgeViewByEngine(shown, facts, expected, skipped);
        ++counts.views;
        counts.markers += judgement.markersFound;
        counts.silhouettes += judgement.silhouetteJudged;
        counts.joints += judgement.jointsFound;
        counts.glyphs += judgement.glyphsFound;
        if (!judgement.failures.empty()) {
            const std::string label =
                std::to_string(pictureNumber_) + "-engine-" + std::to_string(counts.views);
            shown.save(QString::fromStdString(StepFile(label + "-screen", ".png").string()));
            judgement.difference.save(
                QString::fromStdString(StepFile(label + "-difference", ".png").string()));
            // Copied while it still exists: RemoveRenderedFiles deletes the program's file after
            // the loop.
            if (!facts.renderedFile.empty())
                fs::copy_file(facts.renderedFile, StepFile(label + "-rendered", ".png"),
                              fs::copy_options::overwrite_existing);
            for (const std::string& failure : judgement.failures)
                ADD_FAILURE() << "step \"" << step_ << "\": the view \"" << view.title
                              << "\": " << failure << "; see " << StepFile(label + "-*", ".png");
        }
    }
    RemoveRenderedFiles(views);
    // A title that matches no view would otherwise pass unnoticed. A view with an unreadable
    // account isn't counted either, so it leads here as well when it was the only one.
    if (counts.views == 0)
        ADD_FAILURE() << "step \"" << step_ << "\": no view \"" << title << "\" to judge";
    return counts;
}

// Turns the view to `kind` by its key, types pan, zoom and angles into the dialog behind the
// status bar's pane and returns the view that a test should then expect. That result is returned
// even when a step fails, so the recorded failures tell whether the screen really shows it.
ExpectedView Walk::ShowTypedView(int kind, const ExpectedView& typed) {
    // The keypad's keys of the front, back, left, right, top, bottom and user's views.
    constexpr const char* kKindKeys[] = {"KP_Down",  "KP_Up",     "KP_Left", "KP_Right",
                                         "KP_Begin", "KP_Insert", "KP_Home"};
    const ExpectedView shown = typed.From(kind);
    // Keeps the index inside the key table, which works as long as kUser is the last kind and the
    // table follows the order of the kinds.
    if (kind < 0 || kind > ExpectedView::kUser) {
        ADD_FAILURE() << "step \"" << step_ << "\": no key for view kind " << kind;
        return shown;
    }
    EXPECT_TRUE(Key(kKindKeys[kind]));
    constexpr const char* kZoomPane = "8";
    if (!Click("status", kZoomPane))
        return shown;
    const std::optional<ScreenWidget> dialog = WaitForDialog();
    if (!dialog)
        return shown;
    // The edits of the pan, the zoom in percent and the angles about x, z and y.
    const std::pair<const char*, float> fields[] = {
        {"1391", typed.panX},      {"1392", typed.panY},      {"151", typed.scale * 100},
        {"1393", typed.angles[0]}, {"1395", typed.angles[1]}, {"1394", typed.angles[2]}};
    for (const auto& [control, value] : fields) {
        std::ostringstream text;
        // A stream writes six significant digits at most: a scale of 20 is typed as 2000 percent,
        // and a longer fraction is rounded, which the expected view doesn't take into account.
        text << value;
        EXPECT_TRUE(Click("control", control)) << "View Settings' edit " << control;
        input_->Tap("a", {"Control_L"});
        input_->Type(text.str());
    }
    // Return presses the default button, OK.
    EXPECT_TRUE(Key("Return"));
    EXPECT_TRUE(WaitGone("window", dialog->key)) << "View Settings stays";
    // The dialog was given angles too, so a view of a fixed direction is chosen again by its key.
    // The user's view keeps the angles as typed.
    if (kind != ExpectedView::kUser) {
        EXPECT_TRUE(Key(kKindKeys[kind]));
    }
    Settle();
    return shown;
}

// Fills the three results from the first matching view with a readable account and leaves them
// untouched when it returns false. It doesn't settle, so callers do that first.
bool Walk::AccountOfView(const std::string& title, EngineViewFacts& facts, QRect& rect,
                         std::string& shownTitle) {
    const std::optional<std::string> reply = program_->Request("viewcheck", 60);
    if (!reply) {
        Alive();
        return false;
    }
    const std::vector<AccountedView> views = ParseViewChecks(*reply);
    // Removed at once because only the facts are wanted here. The file that facts.renderedFile
    // names is therefore gone when this returns.
    RemoveRenderedFiles(views);
    for (const AccountedView& view : views) {
        if (view.title.rfind(title, 0) != 0 || !view.facts)
            continue;
        facts = *view.facts;
        rect = view.rect;
        shownTitle = view.title;
        return true;
    }
    ADD_FAILURE() << "step \"" << step_ << "\": no account of the view \"" << title << "\"";
    return false;
}

// Projects the marked points with the expected view and gives their places in screen coordinates,
// ready for the mouse. Points that have no projection are left out, so the list may be shorter
// than the program's; it is empty when the view can't be read.
std::vector<Walk::MarkedPoint> Walk::MarkedPoints(const std::string& title,
                                                  const ExpectedView& expected) {
    std::vector<MarkedPoint> marked;
    EngineViewFacts facts;
    QRect rect;
    std::string shown;
    if (!Settle() || !AccountOfView(title, facts, rect, shown))
        return marked;
    for (const EngineViewFacts::MarkedPoint& point : facts.points)
        if (const std::optional<QPointF> at =
                ProjectByEngine(expected, rect.width(), rect.height(), point.world))
            marked.push_back({point.number, point.world, *at + QPointF(rect.topLeft())});
    return marked;
}

bool Walk::ExpectMarkerAt(const std::string& title, const ExpectedView& expected, const Vec3& world,
                          const std::string& what) {
    return ExpectMarkAt(title, expected, world, what, "marks no point", MarkerAtPlace);
}

bool Walk::ExpectJointAt(const std::string& title, const ExpectedView& expected, const Vec3& world,
                         const std::string& what) {
    return ExpectMarkAt(title, expected, world, what, "draws no joint", JointAtPlace);
}

// Shared by the marker and joint checks, which differ in the `judge` they pass and in the words
// for the failure. The judge gets just the view's part of the picture, so it works in the view's
// coordinates.
bool Walk::ExpectMarkAt(const std::string& title, const ExpectedView& expected, const Vec3& world,
                        const std::string& what, const std::string& mark,
                        bool (*judge)(const QImage&, const EngineViewFacts&, const ExpectedView&,
                                      const Vec3&)) {
    if (!Settle())
        return false;
    const QImage screen = Picture();
    EngineViewFacts facts;
    QRect rect;
    std::string shown;
    if (!AccountOfView(title, facts, rect, shown))
        return false;
    if (judge(screen.copy(rect), facts, expected, world))
        return true;
    const std::optional<QPointF> at = ProjectByEngine(expected, rect.width(), rect.height(), world);
    // (-1, -1) in the message stands for a place that has no projection in this view.
    const QPoint pixel = at ? at->toPoint() : QPoint(-1, -1);
    ADD_FAILURE() << "step \"" << step_ << "\": the view \"" << shown << "\" " << mark << " at "
                  << world.x << " " << world.y << " " << world.z << " (" << what << "), near ("
                  << pixel.x() << ", " << pixel.y() << ") in the view; see " << lastPicture_;
    return false;
}

// Returns what follows "key = " on the first line that begins with it: with the key "frame", the
// line "frame = 3" gives "3". A missing key and an empty value both give an empty string.
std::string ReportValue(const std::string& report, const std::string& key) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + " = ", 0) == 0)
            return line.substr(key.size() + 3);
    return {};
}

// An empty string may mean that nothing is selected or that no answer came; in the second case
// Alive records a failure if the program is dead or silent.
std::string Walk::Selection() {
    const std::optional<std::string> text =
        program_ ? program_->Request("selection") : std::nullopt;
    if (!text)
        Alive();
    return text.value_or("");
}

// An empty `frame` sends plain "report"; "1" sends "report 1".
std::string Walk::Report(const std::string& frame) {
    if (!program_)
        return {};
    const std::optional<std::string> text =
        program_->Request(frame.empty() ? "report" : "report " + frame, 30);
    if (!text)
        Alive();
    return text.value_or("");
}

// Runs the program a second time on the file itself, apart from the one being driven, so the
// result tells what was saved and not what is still unsaved in the window.
std::string Walk::Print(const fs::path& file, const std::string& frame) {
    std::vector<std::string> arguments = {VeskProgramFile(), "--print"};
    if (!frame.empty()) {
        arguments.push_back("--frame");
        arguments.push_back(frame);
    }
    arguments.push_back(file.string());
    bool ok = false;
    std::string text = RunProgram(arguments, ok);
    EXPECT_TRUE(ok) << "step \"" << step_ << "\": vesk --print " << file << " failed:\n" << text;
    return text;
}

QRgb MostCommonColour(const QImage& picture) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    // The map is ordered and the comparison strict, so among equally frequent colours the one with
    // the lowest value wins. A picture without pixels gives 0.
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            background = colour;
        }
    return background;
}
