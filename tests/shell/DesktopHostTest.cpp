// The desktop's host services with real widgets answered from a script: message boxes of every
// kind, the save and open dialogs with the program's filters, the text dialog, the wait cursor,
// the status pane, the project tree control, and input held back while an operation polls.
#include "CutTexts.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "foundation/FileDialogs.h"
#include "foundation/Interrupts.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskObject.h"
#include "framework/CompressorDialog.h"
#include "framework/MovieWindow.h"
#include "images/AviSettings.h"
#include "images/AviWriter.h"
#include "images/FourCC.h"
#include "platform/UserMessages.h"
#include "shell/core/DesktopHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The fixture installs its own host as the program's host services, so the free functions a test
// calls, such as ShowMessageText or PollUserAbort, and the direct calls on host act on one object.
// TearDown runs before the fixture's members are destroyed, so the installed pointer is cleared
// while the host still exists.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { InstallHostServices(&host); }
    void TearDown() override { InstallHostServices(nullptr); }
    DesktopHost host;
};

// The kind is a plain int so that a case can also pass a number that belongs to no kind, as the
// last row does with 12.
struct MessageCase {
    int kind;
    QMessageBox::StandardButton pressed;
    int answer;
};

TEST_F(DesktopHostTest, EachKindOfMessageBoxAnswersByTheButtonPressed) {
    // Several buttons share an answer: Ok, Yes and Retry all give kAnswerYes, and both No and
    // Abort give kAnswerNo. Cancel and Ignore keep answers of their own, so a caller can tell
    // backing out from refusing.
    const MessageCase cases[] = {
        {kMessageInformation, QMessageBox::Ok, kAnswerYes},
        {kMessageOkCancel, QMessageBox::Ok, kAnswerYes},
        {kMessageOkCancel, QMessageBox::Cancel, kAnswerCancel},
        {kMessageRetryCancel, QMessageBox::Retry, kAnswerYes},
        {kMessageYesNo, QMessageBox::No, kAnswerNo},
        {kMessageYesNoCancel, QMessageBox::Yes, kAnswerYes},
        {kMessageYesNoCancel, QMessageBox::No, kAnswerNo},
        {kMessageYesNoCancel, QMessageBox::Cancel, kAnswerCancel},
        {kMessageAbortRetryIgnore, QMessageBox::Abort, kAnswerNo},
        {kMessageAbortRetryIgnore, QMessageBox::Ignore, kAnswerIgnore},
        {kMessageYesNoCancel2, QMessageBox::Cancel, kAnswerCancel},
        {kMessageExclamation, QMessageBox::Ok, kAnswerYes},
        {12, QMessageBox::Ok, kAnswerYes}, // outside the kinds: an information box
    };
    // Each case gets a new script, so Shown() holds that case's box alone. The press is scripted
    // before the call because ShowMessageText returns only after the box has been answered.
    for (const MessageCase& c : cases) {
        ModalScript script;
        script.Press(c.pressed);
        EXPECT_EQ(ShowMessageText("Carry on?", c.kind), c.answer) << "kind " << c.kind;
        EXPECT_EQ(script.Shown(), QStringList{"Carry on?"});
    }
}

// However short its text, a box is as wide as its title needs.
TEST_F(DesktopHostTest, ABoxIsAsWideAsItsTitle) {
    // The first text is shorter than the title and the second longer, so the width is checked both
    // where the title has to widen the box and where the text may do so.
    for (const char* text : {"Done.", "The render was stopped before its last frame."}) {
        ModalScript script;
        int width = 0;
        // The width is read while the box is open; the click closes it, and the box is not
        // available once ShowMessage has returned.
        script.Run([&width](QDialog& box) {
            width = box.width();
            static_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click();
        });
        Host().ShowMessage(text, kMessageInformation, "Vesk 3D Animation");
        EXPECT_GE(width, TitleNeeds("Vesk 3D Animation")) << text;
    }
}

// Runs the event loop until it has nothing left to do.
void RunUntilIdle() {
    // The zero timer fires after the events already waiting have been handled, and then ends the
    // loop. If one of those events opens a modal box, the timer can fire inside the box's own
    // loop; quit is then remembered and takes effect when the box has closed and control is back
    // here.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(DesktopHostTest, AWorkersMessageWaitsForTheInterfaceThread) {
    ModalScript script;
    script.Press(QMessageBox::Ok);
    std::thread worker([] { Host().PostMessage("Render finished.", kMessageInformation, "Vesk"); });
    // Joining first shows that PostMessage does not wait for an answer: this thread runs no events
    // here, so a worker that waited for the box would never finish. The box appears only when
    // RunUntilIdle handles what was posted.
    worker.join();
    EXPECT_TRUE(script.Shown().isEmpty());
    RunUntilIdle();
    EXPECT_EQ(script.Shown(), QStringList{"Render finished."});
}

// A draw that fails again and again posts the same text each time: the one box tells it, and
// what each poster runs after it runs once that box closed; then the text is told anew.
TEST_F(DesktopHostTest, ATextPostedWhileItsBoxWaitsOrShowsIsToldByThatBox) {
    const std::string text = "Not enough memory.";
    std::vector<std::string> ran;
    ModalScript script;
    // This runs while the first box is up and posts the same text once more. The follow-up must
    // neither run now nor bring a second box; it joins those that wait for this box to close.
    script.Run([&](QDialog& box) {
        host.PostMessageThen(text, kMessageInformation, "Vesk", [&] { ran.push_back("shown"); });
        EXPECT_TRUE(ran.empty());
        static_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click();
    });
    // This press is meant for the second telling, after the first box has closed. Were a repeated
    // post to open a box of its own, the press would be used up early and Shown() would already
    // hold two texts at the first check.
    script.Press(QMessageBox::Ok);
    host.PostMessageThen(text, kMessageInformation, "Vesk", [&] { ran.push_back("first"); });
    host.PostMessage(text, kMessageInformation, "Vesk");
    host.PostMessageThen(text, kMessageInformation, "Vesk", [&] { ran.push_back("waiting"); });
    RunUntilIdle();
    EXPECT_EQ(script.Shown(), QStringList{"Not enough memory."});
    // The follow-ups run in the order they were posted: two before the box opened, then the one
    // added while it was showing. The plain PostMessage between them has no follow-up and leaves
    // no entry.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "waiting", "shown"}));
    host.PostMessage(text, kMessageInformation, "Vesk");
    RunUntilIdle();
    EXPECT_EQ(script.Shown().size(), 2);
}

// With this switch each question gets the most negative answer its kind offers: No where there is
// a No button, Cancel for OK and Cancel, and Yes for an information box, which can only be
// acknowledged. File and text dialogs return false as if cancelled and leave the caller's text
// alone.
TEST_F(DesktopHostTest, AnsweringNoToEverythingShowsNothing) {
    host.SetAnswerNoToEverything(true);
    ModalScript script; // any modal would fail the test
    EXPECT_EQ(ShowMessageText("Save changes to Studio?", kMessageYesNoCancel), kAnswerNo);
    EXPECT_EQ(ShowMessageText("Go?", kMessageOkCancel), kAnswerCancel);
    EXPECT_EQ(ShowMessageText("Noted.", kMessageInformation), kAnswerYes);
    std::string path;
    FileDialogRequest open{"Open", "Project Files (*.prj)|*.PRJ||", "", false};
    EXPECT_FALSE(host.RunFileDialog(open, path));
    std::string text = "kept";
    EXPECT_FALSE(host.RunStringDialog("Name:", "Rename", text));
    EXPECT_EQ(text, "kept");
    // The three message texts are recorded although no box appeared; the file dialog and the text
    // dialog add nothing to the count.
    EXPECT_EQ(host.MessagesShown().size(), 3u);
}

TEST_F(DesktopHostTest, TheSaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacing) {
    ScratchFolder folder;
    WriteWholeFile(folder / "Taken.prj", "[PROJECT]\r\n");
    // The filter string alternates a description with its patterns, separated by bars, and ends
    // with two bars. The same request serves all three rounds below, so only the file chosen and
    // the answers differ.
    FileDialogRequest request{"Save Project As", "Project Files (*.prj)|*.PRJ||", "prj", true,
                              kFileDialogOverwritePrompt};
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString((folder / "Fresh").string()));
        std::string path = "Project1";
        ASSERT_TRUE(host.RunFileDialog(request, path));
        // The name typed was Fresh, with no extension; the default extension prj is added, and
        // path receives the full result in place of Project1.
        EXPECT_EQ(path, (folder / "Fresh.prj").string());
    }
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString((folder / "Taken.prj").string()));
        script.Press(QMessageBox::No); // do not replace: the dialog stays
        script.Cancel();
        std::string path = "Project1";
        EXPECT_FALSE(host.RunFileDialog(request, path));
        // The three entries are the save dialog, the question whether to replace, and the save
        // dialog again after No. The final Cancel answers that third one, which is why
        // RunFileDialog returns false.
        ASSERT_EQ(script.Shown().size(), 3);
        EXPECT_TRUE(script.Shown()[1].contains("already exists"));
    }
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString((folder / "Taken.prj").string()));
        script.Press(QMessageBox::Yes);
        std::string path;
        ASSERT_TRUE(host.RunFileDialog(request, path));
        EXPECT_EQ(path, (folder / "Taken.prj").string());
    }
}

TEST_F(DesktopHostTest, TheOpenDialogStartsOnTheFilterEntryAsked) {
    ScratchFolder folder;
    WriteWholeFile(folder / "Box.mdl", "[MODELFILE]\r\n");
    QString selectedFilter;
    ModalScript script;
    script.ChooseFile(QString::fromStdString((folder / "Box.mdl").string()));
    // Look at the dialog before the script answers it.
    QTimer::singleShot(0, [&selectedFilter] {
        // If the active modal widget is not a QFileDialog the cast gives null, selectedFilter
        // stays empty and the last check of the test fails.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            selectedFilter = dialog->selectedNameFilter();
    });
    std::string path;
    // The filter entry is counted from 1, so the 2 at the end selects the Models pair. That entry
    // has two patterns, separated by a semicolon, under one description.
    FileDialogRequest request{
        "Open",
        "Projects (*.prj)|*.PRJ|Models (*.mdl)|*.MDL;*.SEG|All Files (*.*)|*.*||",
        "",
        false,
        kFileDialogFileMustExist,
        2};
    ASSERT_TRUE(host.RunFileDialog(request, path));
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(path, (folder / "Box.mdl").string());
    // The patterns follow the description in the list; the dialog shows the description.
    EXPECT_EQ(selectedFilter.toStdString(), "Models (*.mdl)");
}

TEST_F(DesktopHostTest, TheTextDialogGivesTheEditedTextOnlyOnOk) {
    // The two answers serve the two calls below in order. The first call replaces Action1 with the
    // text entered; the second is cancelled, so value must keep what the first one left.
    ModalScript script;
    script.EnterText("Walk Cycle");
    script.Cancel();
    std::string value = "Action1";
    ASSERT_TRUE(host.RunStringDialog("Name:", "Rename", value));
    EXPECT_EQ(value, "Walk Cycle");
    EXPECT_FALSE(host.RunStringDialog("Name:", "Rename", value));
    EXPECT_EQ(value, "Walk Cycle");
}

// Full frames, an encoder of key frames only, one that takes every setting.
const std::vector<CompressorChoice> kDialogChoices = {
    {1, "Full Frames (Uncompressed)", false, false},
    {2, "Motion JPEG", true, true},
    {3, "MPEG-4 part 2", true, false},
};

TEST_F(DesktopHostTest, CompressionOptionsStartOnTheSettingsAndDisableWhatACompressorCannotUse) {
    // The values are the handler, the key frame interval, the quality, the bytes per second and
    // the flags. The dialog shows them in other units: quality 7500 is 75 on the slider, and 20480
    // bytes are 20 because the rate is edited in units of 1024. Handler 3 is the third choice, so
    // the box stands at index 2.
    CompressorSettings settings{3, 15, 7500, 20480, 1};
    ModalScript script;
    script.Run([](QDialog& dialog) {
        auto& options = dynamic_cast<CompressorDialog&>(dialog);
        EXPECT_EQ(options.windowTitle().toStdString(), "Compression Options");
        EXPECT_EQ(options.CompressorBox().currentIndex(), 2);
        EXPECT_EQ(options.QualitySlider().value(), 75);
        EXPECT_TRUE(options.KeyFrameCheck().isChecked());
        EXPECT_EQ(options.KeyFrameEdit().text().toStdString(), "15");
        EXPECT_TRUE(options.DataRateCheck().isChecked());
        EXPECT_EQ(options.DataRateEdit().text().toStdString(), "20");
        struct Case {
            int choice;
            bool quality, keyFrames, dataRate;
        };
        // Full frames can use none of the settings. Motion JPEG takes quality and data rate but
        // makes only key frames, so the key frame controls go grey. The last choice enables
        // everything, which also shows that controls disabled by an earlier choice come back.
        for (const Case c : {Case{0, false, false, false}, Case{1, true, false, true},
                             Case{2, true, true, true}}) {
            options.CompressorBox().setCurrentIndex(c.choice);
            EXPECT_EQ(options.QualitySlider().isEnabled(), c.quality) << c.choice;
            EXPECT_EQ(options.KeyFrameCheck().isEnabled(), c.keyFrames) << c.choice;
            EXPECT_EQ(options.KeyFrameEdit().isEnabled(), c.keyFrames) << c.choice;
            EXPECT_EQ(options.DataRateCheck().isEnabled(), c.dataRate) << c.choice;
            EXPECT_EQ(options.DataRateEdit().isEnabled(), c.dataRate) << c.choice;
        }
        // Clearing the check disables its edit field at once, and on acceptance it gives a rate of
        // 0 whatever text the field still holds.
        options.DataRateCheck().setChecked(false);
        EXPECT_FALSE(options.DataRateEdit().isEnabled());
        options.CompressorBox().setCurrentIndex(1);
        options.QualitySlider().setValue(80);
        options.accept();
    });
    script.Cancel();
    // The settings are passed in and out: accepting writes the new values back, here index 1 as
    // handler 2 and slider 80 as quality 8000. The second call further down is cancelled and must
    // leave them as they are.
    ASSERT_TRUE(host.ChooseCompressor(kDialogChoices, settings, 0));
    // Key frames stay as they were set, though Motion JPEG makes nothing else.
    EXPECT_EQ(settings.handler, 2u);
    EXPECT_EQ(settings.quality, 8000);
    EXPECT_EQ(settings.keyFrameEvery, 15);
    EXPECT_EQ(settings.bytesPerSecond, 0);
    EXPECT_EQ(settings.flags, 1);
    EXPECT_FALSE(host.ChooseCompressor(kDialogChoices, settings, 0));
    EXPECT_EQ(settings.handler, 2u);
    EXPECT_EQ(settings.quality, 8000);
}

TEST_F(DesktopHostTest, CompressionOptionsRefuseACheckedSettingWithoutAWholeNumber) {
    // The dialog is shown without running a modal loop of its own, so the test can call accept()
    // again and again and look at the dialog in between. An interval of 0 means no key frame
    // setting, so its box starts unchecked.
    CompressorDialog options(nullptr, kDialogChoices, CompressorSettings{3, 0, 5000, 0, 0});
    options.show();
    EXPECT_FALSE(options.KeyFrameCheck().isChecked());
    EXPECT_FALSE(options.KeyFrameEdit().isEnabled());
    options.KeyFrameCheck().setChecked(true);
    options.DataRateCheck().setChecked(true);
    struct Case {
        const char* keyFrames;
        const char* dataRate;
        const char* message;
    };
    // The first four rows fail on the key frames while the data rate is good; the last has good
    // key frames and fails on the rate. The rate's limit comes from the multiplication by 1024:
    // 2097151 gives 2147482624, which fits a 32-bit int, while 2097152 would give 2147483648, one
    // more than the largest value.
    for (const Case c : {
             Case{"", "64", "Please enter an integer between 1 and 2147483647."},
             Case{"ten", "64", "Please enter an integer between 1 and 2147483647."},
             Case{"-3", "64", "Please enter an integer between 1 and 2147483647."},
             Case{"0", "64", "Please enter an integer between 1 and 2147483647."},
             Case{"10", "2097152", "Please enter an integer between 1 and 2097151."},
         }) {
        options.KeyFrameEdit().setText(c.keyFrames);
        options.DataRateEdit().setText(c.dataRate);
        ModalScript script;
        script.Press(QMessageBox::Ok);
        options.accept();
        // A refused accept() has to show exactly one message and leave the dialog open for the
        // user to correct the entry.
        EXPECT_TRUE(options.isVisible()) << c.keyFrames << " " << c.dataRate;
        ASSERT_EQ(script.Shown().size(), 1) << c.keyFrames << " " << c.dataRate;
        EXPECT_EQ(script.Shown()[0].toStdString(), c.message);
    }
    // The key frame field still holds the 10 from the last row, so only the rate has to change for
    // the dialog to be accepted, here with the largest rate allowed.
    options.DataRateEdit().setText("2097151");
    options.accept();
    EXPECT_EQ(options.result(), QDialog::Accepted);
    EXPECT_EQ(options.Chosen().keyFrameEvery, 10);
    EXPECT_EQ(options.Chosen().bytesPerSecond, 2097151 * 1024);
}

TEST_F(DesktopHostTest, AMovieThatCannotBeReadOpensNoWindowAndABadFrameStopsThePlaying) {
    QMainWindow window;
    host.SetMainWindow(&window);
    auto movieWindows = [&window] {
        // A window closed with deleteLater stays among the children until its deferred delete is
        // delivered. Delivering those events first keeps a window already on its way out from
        // being counted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<MovieWindow*> movies;
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* movie = dynamic_cast<MovieWindow*>(child))
                movies.push_back(movie);
        return movies;
    };
    ScratchFolder scratch;
    WriteWholeFile(scratch / "Words.avi", "no movie");
    // The first path names no file and the second a file that is not a movie; both must be refused
    // before a window is made.
    EXPECT_FALSE(host.PlayMovie((scratch / "Missing.avi").string()));
    EXPECT_FALSE(host.PlayMovie((scratch / "Words.avi").string()));
    EXPECT_TRUE(movieWindows().empty());

    // Three grey frames in Motion JPEG, the second blanked.
    const CompressorSettings kept = AviSettings();
    // AviSettings() gives a reference to settings shared by the whole program, so the handler is
    // changed only while the frames are written and then restored from kept.
    AviSettings().handler = FourCC("MJPG");
    std::unique_ptr<DibBlock, void (*)(DibBlock*)> grey(AllocDib24(16, 16), FreeDib);
    std::fill_n(grey->Pixels(), grey->header.imageSize, std::uint8_t(128));
    const std::string path = (scratch / "Broken.avi").string();
    for (int frame = 1; frame <= 3; ++frame)
        ASSERT_EQ(WriteMovieFrame(float(frame), 1, 3, 1, 25, String(path.c_str()), *grey), 1);
    AviSettings() = kept;
    std::string bytes = ReadWholeFile(path);
    // The frame is counted from zero here, so 1 is the second of the three. The window's own frame
    // numbers, checked below, start at 1.
    ASSERT_TRUE(BlankMovieFrame(bytes, 1));
    WriteWholeFile(path, bytes);

    // Playing starts although the file has a bad frame, because the first one can still be read
    // and shown.
    ASSERT_TRUE(host.PlayMovie(path));
    const std::vector<MovieWindow*> movies = movieWindows();
    ASSERT_EQ(movies.size(), 1u);
    MovieWindow& movie = *movies[0];
    EXPECT_TRUE(movie.IsPlaying());
    EXPECT_EQ(movie.windowTitle().toStdString(), "Broken.avi (playing) 1");
    // The step reaches for the blanked second frame and cannot read it. Playing stops, the frame
    // number stays 1, and the title changes from playing to stopped.
    movie.Step();
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_EQ(movie.Frame(), 1);
    EXPECT_EQ(movie.windowTitle().toStdString(), "Broken.avi (stopped) 1");
    // The first frame stays, not what the blanked one would give.
    const QRgb shown = movie.PictureArea().grab().toImage().pixel(8, 8);
    // Motion JPEG is lossy, so the grey of 128 may come back slightly different; a few levels
    // either way are accepted.
    EXPECT_NEAR(qRed(shown), 128, 4);
    EXPECT_NEAR(qGreen(shown), 128, 4);
    EXPECT_NEAR(qBlue(shown), 128, 4);
}

TEST_F(DesktopHostTest, WaitCursorsNestAndStatusTextsAndProgressReachTheStatusBar) {
    QMainWindow window;
    auto* pane = new QLabel(&window);
    host.SetMainWindow(&window);
    host.SetStatusPane(
        [pane](const std::string& text) { pane->setText(QString::fromStdString(text)); });
    // Two calls to begin need two to end: after the first end the override cursor is still there,
    // and only the second removes it.
    host.BeginWaitCursor();
    host.BeginWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
        // A question asked inside the wait shows the arrow.
        ModalScript script;
        script.Press(QMessageBox::Ok);
        // The variable starts as the wait cursor so that the check fails if the timer never runs.
        // The timer is set before the message because it has to fire inside the box's loop, while
        // the arrow is showing.
        Qt::CursorShape overBox = Qt::WaitCursor;
        QTimer::singleShot(0, [&overBox] { overBox = QApplication::overrideCursor()->shape(); });
        ShowMessageText("Noted.", kMessageInformation);
        EXPECT_EQ(overBox, Qt::ArrowCursor);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    host.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    host.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    host.EndWaitCursor(); // one too many changes nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    {
        // A StatusMessage shows its text for as long as it lives and then puts back the one before
        // it, so nested messages unwind from the inner text to the outer and finally to an empty
        // pane.
        StatusMessage outer("Loading [Studio]");
        EXPECT_EQ(pane->text().toStdString(), "Loading [Studio]");
        {
            StatusMessage inner("Finding Patches [Box]");
            EXPECT_EQ(pane->text().toStdString(), "Finding Patches [Box]");
        }
        EXPECT_EQ(pane->text().toStdString(), "Loading [Studio]");
    }
    EXPECT_EQ(pane->text().toStdString(), "");

    // QMainWindow creates its status bar on the first call to statusBar(), so this call has to
    // come before BeginProgress for the bar to be there.
    window.statusBar(); // the progress shows in the window's status bar
    host.BeginProgress("Loading [Box]", 0, 3);
    EXPECT_TRUE(host.IsProgressActive());
    auto* progress = window.findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->maximum(), 3);
    // The range is 0 to 3: the steps go to 1, 2 and 3, and the fourth starts over at 0.
    for (int step = 0; step < 4; ++step)
        host.StepProgress();
    EXPECT_EQ(progress->value(), 0); // wrapped after the last step
    host.EndProgress();
    EXPECT_FALSE(host.IsProgressActive());
    EXPECT_TRUE(progress->isHidden());
    // The host belongs to the fixture and outlives this local window, so its pointer is cleared
    // before the window is destroyed.
    host.SetMainWindow(nullptr);
}

TEST_F(DesktopHostTest, TextsAreMeasuredInTheWindowsFont) {
    QLabel label;
    label.resize(120, 20);
    const HostWindow window = host.WindowHandle(&label);
    EXPECT_EQ(host.WindowHandle(&label), window); // one handle per window
    EXPECT_EQ(host.ClientWidth(window), 120);
    EXPECT_EQ(host.TextWidth(window, "Studio.prj"),
              label.fontMetrics().horizontalAdvance("Studio.prj"));
    const String path = "/home/someone/projects/animation/scenes/Studio.prj";
    const String fitted = FitTextToWindow(path, window);
    // The path is far wider than the 120 pixels of the label, so it has to be shortened, and the
    // file name at its end must survive. The limit of 121 allows one pixel over the width.
    EXPECT_LE(host.TextWidth(window, fitted.CStr()), 121);
    EXPECT_TRUE(QString(fitted.CStr()).endsWith("Studio.prj")) << fitted.CStr();
    EXPECT_EQ(host.ClientWidth(window + 100), 0); // no such window
}

// The tree test tells its objects apart by address alone, so one fixed type id is enough for all
// of them.
class Named : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};

TEST_F(DesktopHostTest, TheTreeControlKeepsItemsInPlaceAndForgetsDeletedOnes) {
    CVeskTree& tree = *host.TreeControl();
    Named project, objects, actions, box;
    // Parent 0 makes the item a root; the items below pass the handle returned here as their
    // parent.
    const TreeItem root = tree.InsertItem(project, 0, ProjectTreeHost::kLast, "Studio", 24, 24);
    const TreeItem second = tree.InsertItem(actions, root, ProjectTreeHost::kLast, "Actions", 0, 0);
    // Objects is inserted after Actions but with kFirst, so it must come out as child 0 and push
    // Actions to 1.
    const TreeItem first = tree.InsertItem(objects, root, ProjectTreeHost::kFirst, "Objects", 0, 0);
    const TreeItem model = tree.InsertItem(box, first, ProjectTreeHost::kLast, "Box", 0, 0);
    QTreeWidgetItem* rootItem = tree.WidgetItem(root);
    ASSERT_EQ(rootItem->childCount(), 2);
    EXPECT_EQ(rootItem->child(0)->text(0), "Objects");
    EXPECT_EQ(rootItem->child(1)->text(0), "Actions");
    // The tree hands back the very address it was given, so it refers to the caller's object and
    // does not copy it.
    EXPECT_EQ(tree.ObjectOf(model), &box);

    tree.SelectItem(model);
    EXPECT_EQ(tree.GetSelectedItem(), model);
    tree.SetItemText(first, "Objects *");
    EXPECT_EQ(rootItem->child(0)->text(0), "Objects *");

    // Deleting an item takes its whole branch with it: the handle of Box, which was never deleted
    // itself, must stop resolving as well. The root and Actions are untouched.
    tree.DeleteItem(first);
    EXPECT_EQ(tree.WidgetItem(model), nullptr); // gone with its parent
    EXPECT_EQ(tree.ObjectOf(first), nullptr);
    tree.SetItemText(model, "stale"); // a stale handle is harmless
    EXPECT_EQ(rootItem->childCount(), 1);
    EXPECT_EQ(tree.WidgetItem(second)->text(0), "Actions");
    tree.DeleteAllItems();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// A widget that counts the keys that reach it.
class KeyCounter : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// The event is allocated with new because postEvent takes ownership of it. The key is only queued;
// nothing reaches the widget until events are processed.
void PostKey(QWidget& widget, int key) {
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

TEST_F(DesktopHostTest, APollSeesKeysPressedMeanwhileAndHoldsThemFromTheWidgets) {
    KeyCounter widget;
    PostKey(widget, Qt::Key_A);
    PostKey(widget, Qt::Key_Escape);
    // The poll looks only at the first waiting key and leaves it in the queue. EscapePressed
    // instead searches on and discards A, so that Escape is then first and the next poll reports
    // an abort without removing it.
    EXPECT_TRUE(PollUserAbort() == false); // the first key waiting is A
    EXPECT_TRUE(widget.keys.empty());
    EXPECT_TRUE(EscapePressed()); // A is taken out on the way to Escape
    EXPECT_TRUE(widget.keys.empty());
    EXPECT_TRUE(PollUserAbort());
    // Pumping messages must not let the key through either: Escape is still held afterwards, which
    // is the one entry counted below.
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(widget.keys.empty());
    EXPECT_EQ(host.MessageQueue().HeldCount(), 1u);

    // Once the operation is over, what it left reaches the widget.
    RunUntilIdle();
    EXPECT_EQ(widget.keys, std::vector<int>{Qt::Key_Escape});
    EXPECT_EQ(host.MessageQueue().HeldCount(), 0u);

    // A modal dialog that opens during a poll (a worker's message) hears its user, and nothing
    // held is handed out while it is up.
    PostKey(widget, Qt::Key_B);
    KeyCounter dialog;
    std::size_t heardByDialog = 0;
    // The timer fires while PollUserAbort processes events, standing in for a dialog that opens in
    // the middle of an operation. The pause lasts to the end of the lambda: Return goes straight
    // to the dialog, while DeliverHeldInput must not hand B to the widget behind it.
    QTimer::singleShot(0, [&] {
        InputCapture::Pause pause(host.MessageQueue());
        PostKey(dialog, Qt::Key_Return);
        QCoreApplication::processEvents();
        host.MessageQueue().DeliverHeldInput();
        heardByDialog = dialog.keys.size();
    });
    EXPECT_FALSE(PollUserAbort()); // B waits first
    EXPECT_EQ(heardByDialog, 1u);
    EXPECT_EQ(widget.keys, std::vector<int>{Qt::Key_Escape});
    // B is dropped here so that the next check starts with an empty queue. The widget's list at
    // the end of the test confirms that neither B nor Shift ever reached it.
    FlushInputMessages();

    PostKey(widget, Qt::Key_Shift);
    EXPECT_FALSE(UserInterrupted()); // Shift alone does not interrupt
    FlushInputMessages();
    EXPECT_EQ(host.MessageQueue().HeldCount(), 0u);
    RunUntilIdle();
    EXPECT_EQ(widget.keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(DesktopHostTest, AFlushGivesTheScreenPlaceOfTheNewestMoveItDropped) {
    // With no input held there is no message to return, so the optional is empty.
    EXPECT_FALSE(FlushInputMessages());
    // Moves that wait behind a slow drag step: the step answers the last of them. Each is
    // held before the next is made, as the toolkit makes them from the window system's.
    QWidget widget;
    for (const QPoint screen : {QPoint(45, 35), QPoint(100, 80), QPoint(160, 100)}) {
        QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseMove, QPointF(screen),
                                                             QPointF(screen), Qt::NoButton,
                                                             Qt::LeftButton, Qt::NoModifier));
        // This call does two things: it moves the posted event into the held input before the next
        // one is made, and it confirms that mouse moves do not count as an interruption.
        EXPECT_FALSE(UserInterrupted());
    }
    // One flush drops all three moves and returns only the last, so a drag can continue from (160,
    // 100) without working through the older places.
    const std::optional<QueuedMessage> newest = FlushInputMessages();
    ASSERT_TRUE(newest);
    EXPECT_EQ(QPoint(newest->screenX, newest->screenY), QPoint(160, 100));
    EXPECT_EQ(host.MessageQueue().HeldCount(), 0u);
}

} // namespace
