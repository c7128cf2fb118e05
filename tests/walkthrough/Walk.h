// A walk-through of the desktop program as a person makes it: the program on a virtual display
// with a window manager, driven by real input events at points it reports, each step's
// picture written to the build folder and its views compared with a full redraw.
//
// Steps name every failure. A step's checks are EXPECTs so the walk goes on while the program
// still answers; once it died or stopped answering, Alive() is false and the walk ends, with the
// last picture, the way it ended and the tail of its output in the failure.
#pragma once

#include "DrivenProgram.h"
#include "EngineViewCheck.h"
#include "ScreenGeometry.h"
#include "VirtualDisplay.h"
#include "XSession.h"

#include "foundation/Vector.h"

#include <QImage>
#include <QSize>

struct EngineViewFacts;

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Walk {
public:
    // Starts the display and the program with `arguments`, where "{files}/NAME" names a copy
    // of the example NAME in Files(); pictures go to the build folder's walkthrough/<name>. The
    // settings file holds `settings` ("{files}" standing for Files() too) after a line that
    // asks for no tip of the day at start-up. The display runs the window manager `manager` on
    // a screen of `screen` pixels.
    Walk(const std::string& name, const std::vector<std::string>& arguments,
         const std::string& settings = "",
         const std::string& manager = VirtualDisplay::kDefaultWindowManager,
         QSize screen = QSize(1280, 1024));
    ~Walk();

    // Non-empty: the test skips with it.
    std::string SkipReason() const { return display_.SkipReason(); }
    // File > Exit by mouse; true once the program ended by itself, with status 0.
    bool Exit();
    // The program started anew with `arguments` on the same display, with the same files and
    // home, once the one that ran has ended (the user quit it; it is stopped otherwise): a new
    // process, which has read nothing yet. Its settings are those the one before left or, given
    // `settings`, those of a first start. Its predecessor's output is kept beside the pictures.
    // False, reported, when its window does not come up.
    bool StartAgain(const std::vector<std::string>& arguments = {},
                    const std::optional<std::string>& settings = std::nullopt);
    // The program's main window is up and answers.
    bool Started() const { return started_; }

    // The step that the next failures name, and whose pictures follow.
    void Step(const std::string& name);
    const std::string& StepName() const { return step_; }
    // Where the walk writes its pictures and files.
    const std::filesystem::path& Output() const { return output_; }
    // A folder of the walk for the user's files, with copies of the examples.
    std::filesystem::path Files() const { return program_->Folder() / "files"; }

    XSession& Input() { return *input_; }
    DrivenProgram& Program() { return *program_; }
    // Once the program handled every event sent and its screen holds still; false (reported)
    // when it died or stopped answering.
    bool Settle();
    // False, with the step, the last picture, how the program ended and its last output, once
    // the program no longer runs or answers; the first time only it is reported.
    bool Alive();

    ScreenGeometry Geometry();
    // Whether the widget is shown now, without waiting or reporting.
    bool Shows(const std::string& kind, const std::string& key);
    // Waits for the widget to be shown, up to half a minute, which a machine busy with other
    // work may take; reported and nullopt when it is not.
    std::optional<ScreenWidget> WaitFor(const std::string& kind, const std::string& key,
                                        double seconds = 30, bool prefix = false);
    // Waits until no widget of the kind has that key.
    bool WaitGone(const std::string& kind, const std::string& key, double seconds = 30);
    bool Click(const std::string& kind, const std::string& key, int button = 1);
    bool DoubleClick(const std::string& kind, const std::string& key);
    // Opens the menu bar's menu and its items by mouse: "File/New".
    bool Menu(const std::string& path);
    // A key as Input().Tap, then Settle.
    bool Key(const std::string& key, std::initializer_list<const char*> modifiers = {});
    // Clicks into an edit, selects all that it holds, types the text and presses Return.
    bool TypeInto(const std::string& kind, const std::string& key, const std::string& text);

    // A press at `from`, `steps` moves to `to` and the release, each move settled before the
    // next as a hand's pace lets the program catch up.
    bool Drag(QPoint from, QPoint to, int steps = 8);
    // The same drag with the views held against a full redraw after each move, outside the
    // rectangles `ignoredDuring(move)` gives, and everywhere after the release.
    void CheckedDrag(QPoint from, QPoint to, int steps = 4,
                     const std::function<std::vector<QRect>(int)>& ignoredDuring = {});

    // The window in front that is not the main window (a dialog or a message box); reported
    // and nullopt when none comes up.
    std::optional<ScreenWidget> WaitForDialog(double seconds = 30);
    // Waits for the window whose title starts with `title` to be the active one, as the window
    // manager makes it once another closed or a new one came up, which it may do some while
    // after the program: keys typed before that go elsewhere. Reported and nullopt when it does
    // not become active.
    std::optional<ScreenWidget> WaitForActive(const std::string& title, double seconds = 30);
    // The title of the uppermost window the server shows at `point` once it starts with
    // `title`, as the window manager shows a window some while after the program mapped or
    // raised it on a busy machine; past `seconds`, the title of whatever lies there then (empty
    // over none), which the caller reports.
    std::string WaitForTopWindowAt(QPoint point, const std::string& title, double seconds = 30);
    // Types `path` into the file dialog in front, whose title starts with `title`, and accepts
    // it; false (reported) when no such dialog came up or it did not close.
    bool ChooseFile(const std::string& title, const std::filesystem::path& path);
    // The handles of the manipulators of the view whose title starts with `title`, by index.
    std::vector<ScreenWidget> Handles(const std::string& title);

    // The ring of four handles `first` to `first + 3` of the view whose title starts with
    // `title` (they lie round the ring's centre 90 degrees apart) dragged by real input from
    // handle `first` round that centre by `sweep` degrees counterclockwise on the screen, in
    // moves of at most 30 degrees, each settled; after each move the grabbed handle must lie
    // under the mouse. Fails the step when the handles are not there.
    void SweepRing(const std::string& title, std::size_t first, float sweep);

    // Grabs the whole screen and writes it as the step's picture, labelled.
    QImage Picture(const std::string& label = {});
    // Every visible view equals the program's full redraw of it, outside the `ignored` screen
    // rectangles (a manipulator or a rubber band while a drag is on); each difference fails the
    // step, with the screen's view, the redraw and their difference written beside the
    // pictures. Answers the number of views compared.
    int ExpectViewsEqualFullRedraw(const std::vector<QRect>& ignored = {});
    // The view whose title starts with `title` judged by what the test expects it to show
    // (EngineViewCheck.h holds the contract): where it looks from as the test typed or chose it,
    // each point's marker where the saved file, printed by a separate process, has the point
    // (or, where the test knows no pose, where the program poses it), and in a shaded view the
    // model's silhouette where the renderer finds it. The program answers through its control
    // folder with how each view draws (its colours, draw mode and handles) and renders shaded
    // views; the screen's picture is judged here; bones and glyphs are judged where the program
    // poses them. The `ignored` screen rectangles, the parts of the view other windows cover and
    // the manipulators' handles are not judged; each failure fails the step, with the view's
    // picture, the renderer's and their difference written beside the step's pictures. About a
    // second a step, a shaded view's render included. Answers what was judged, so that a step
    // can tell a view that shows its points from one that shows none.
    struct EngineCheckCounts {
        int views = 0;
        int markers = 0;
        int silhouettes = 0;
        // Joints of the bones drawn, and points of the cameras' and lights' glyphs.
        int joints = 0;
        int glyphs = 0;
    };
    EngineCheckCounts ExpectViewMatchesEngine(const std::string& title,
                                              const ExpectedView& expected,
                                              const std::vector<QRect>& ignored = {});
    // The active view shown from view kind `kind` (0-6, chosen by its keypad key) with
    // `typed`'s pan and zoom (its scale times 100), and for the user's view its angles, typed
    // into View Settings, opened from the status bar's zoom pane. The dialog puts a view in the
    // user's view, the typed pan and zoom kept as those of the kind it showed: a fixed kind is
    // chosen, typed from and chosen again. Answers what the view must look from.
    ExpectedView ShowTypedView(int kind, const ExpectedView& typed);
    // The points the view whose window title starts with `title` marks: each one's number, its
    // world position as the program poses it (EngineViewCheck.h), and where `expected` puts that
    // on the screen.
    struct MarkedPoint {
        int number = 0;
        Vec3 world;
        QPointF screen;
    };
    std::vector<MarkedPoint> MarkedPoints(const std::string& title, const ExpectedView& expected);
    // That view shows a point's marker (in a colour it marks points in) where `expected` projects
    // `world`, a world position the caller worked out itself; a view that shows none there fails
    // the step, named by `what`.
    bool ExpectMarkerAt(const std::string& title, const ExpectedView& expected, const Vec3& world,
                        const std::string& what);
    // The same for a joint of a bone the view draws (JointAtPlace).
    bool ExpectJointAt(const std::string& title, const ExpectedView& expected, const Vec3& world,
                       const std::string& what);
    // The view whose window title starts with `title`.
    std::optional<ScreenWidget> View(const std::string& title);
    // Waits up to half a minute for the title of the view of `document` to end with `ending` (or,
    // with `anywhere`, to hold it); its title then, or empty, reported, when it does not.
    std::string WaitForViewTitle(const std::string& document, const std::string& ending,
                                 bool anywhere = false);

    // The project tree's item whose path ends with `tail` ("/Objects/Walked/Upper"), whatever
    // the project; empty, reported, when there is none.
    std::string TreeItemEnding(const std::string& tail);

    // The current object and the current group's points: "current = <kind> <path>", then
    // "point <id> = x y z" each.
    std::string Selection();
    // The open project as `vesk --print [--frame F]` reports it, from the live program.
    std::string Report(const std::string& frame = {});
    // `vesk --print [--frame F] FILE` of a file.
    std::string Print(const std::filesystem::path& file, const std::string& frame = {});

    // Nothing the program shows is marked modified: not the main window's caption, not a
    // document window's. The caption when it is, reported, else empty.
    std::string ExpectNothingModified();

    // Seconds since the walk started.
    double Seconds() const;

    // Waits up to `seconds` for the program to end by itself: how it ended ("exited with status
    // 0"), or empty while it still runs. An end awaited is no failure of the walk.
    std::string WaitForExit(double seconds);
    // The last lines the program wrote to its standard output and error.
    std::string ProgramOutput() const;

private:
    // The arguments with "{files}/" standing for Files().
    std::vector<std::string> Resolved(const std::vector<std::string>& arguments) const;
    // Waits for the program's main window; false, reported, when it does not come up.
    bool WaitForMainWindow();
    // The settings file of a first start, holding `settings`.
    std::string Settings(const std::string& settings) const;
    // The view `title` shows a mark `judge` finds at `world`, else the step fails naming the
    // `mark` missing.
    bool ExpectMarkAt(const std::string& title, const ExpectedView& expected, const Vec3& world,
                      const std::string& what, const std::string& mark,
                      bool (*judge)(const QImage&, const EngineViewFacts&, const ExpectedView&,
                                    const Vec3&));
    // The program's account of the view whose title starts with `title`, where the view lies on
    // the screen and its whole title; false, reported, when the program gave none.
    bool AccountOfView(const std::string& title, EngineViewFacts& facts, QRect& rect,
                       std::string& shownTitle);
    std::string Slug() const;
    std::filesystem::path StepFile(const std::string& label, const char* extension) const;

    VirtualDisplay display_;
    std::unique_ptr<XSession> input_;
    std::unique_ptr<DrivenProgram> program_;
    std::filesystem::path folder_;
    std::filesystem::path output_;
    std::string step_ = "start";
    int stepNumber_ = 0;
    int pictureNumber_ = 0;
    int launches_ = 0;
    bool started_ = false;
    bool reportedDeath_ = false;
    std::filesystem::path lastPicture_;
    std::chrono::steady_clock::time_point start_;
};

// The value after "<key> = " in a report of the program (`vesk --print`); empty when the report
// has no such line.
std::string ReportValue(const std::string& report, const std::string& key);

// The picture's most common colour: the background of a view or a list.
QRgb MostCommonColour(const QImage& picture);
