// The engine check of an off-screen view.
#include "ViewEngineCheck.h"

#include "BuildOutputs.h"
#include "TestSupport.h"
#include "ViewCheckReport.h"

#include "ModalScript.h"

#include "framework/CDialog.h"
#include "framework/ViewWindow.h"
#include "shell/core/CVeskView.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskStatusBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdlib>

// Holds the picture a view's window shows against what a test expects, measured with the program's
// own account of that view. Both view checks take the same path: pending events are handled so
// that queued repaints are done, the report is parsed into facts, and a copy of the window's
// surface is judged with them. ShowTypedView comes before them, as it sets the view and answers
// the expectation they take. A failed step is recorded with gtest while the caller still gets a
// value.
EngineViewJudgement ExpectViewMatchesEngine(CVeskView& view, const std::string& name,
                                            const ExpectedView& expected,
                                            const std::vector<QRect>& ignored) {
    QApplication::processEvents();
    ViewWindow* window = view.GetViewWindow();
    // The empty judgement lists no failures, so a caller learns of the missing window from the
    // failed test and not from the value returned.
    if (!window) {
        ADD_FAILURE() << name << ": the view has no window";
        return {};
    }
    // The process number keeps test programs that run at the same time from writing one another's
    // file.
    const QString rendered = QDir::temp().filePath(
        QStringLiteral("vesk-engine-check-%1.bmp").arg(QApplication::applicationPid()));
    const std::string report = ViewCheckReport(view, rendered).toStdString();
    std::string error;
    const std::optional<EngineViewFacts> facts = ParseViewCheckReport(report, error);
    if (!facts) {
        ADD_FAILURE() << name << ": " << error;
        return {};
    }
    const QImage shown = window->Surface().copy();
    EngineViewJudgement judgement = JudgeViewByEngine(shown, *facts, expected, ignored);
    for (const std::string& failure : judgement.failures)
        ADD_FAILURE() << name << ": " << failure;
    // This must come before the rendered file is removed below. Neither save nor copy creates a
    // folder, so the one named has to exist.
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"); keep && !judgement.failures.empty()) {
        const QString stem =
            QString::fromLocal8Bit(keep) + QLatin1Char('/') + QString::fromStdString(name);
        shown.save(stem + QStringLiteral("-shown.png"), "PNG");
        judgement.difference.save(stem + QStringLiteral("-difference.png"), "PNG");
        QFile::copy(rendered, stem + QStringLiteral("-rendered.png"));
    }
    QFile::remove(rendered);
    return judgement;
}

std::map<int, Vec3> PointsOfModelFile(const std::filesystem::path& file, const std::string& model) {
    bool ok = false;
    // The checks here are EXPECT because gtest's ASSERT returns without a value, which a function
    // answering a map cannot do.
    const std::string printed = RunProgram({VeskProgramFile(), "--print", file.string()}, ok);
    EXPECT_TRUE(ok) << "vesk --print " << file;
    std::map<int, Vec3> points = PrintedModelPoints(printed, model);
    EXPECT_FALSE(points.empty()) << "no points of " << model << " in:\n" << printed;
    return points;
}

ExpectedView ShowTypedView(CMainFrame& main, CVeskView& view, const ExpectedView& typed, int kind) {
    view.SetViewAngle(kind);
    // The edits of the pan, the zoom in percent and the angles about x, z and y.
    const std::pair<int, float> fields[] = {{1391, typed.panX},       {1392, typed.panY},
                                            {151, typed.scale * 100}, {1393, typed.angles[0]},
                                            {1395, typed.angles[1]},  {1394, typed.angles[2]}};
    // The script is set up before the click further down, since the dialog which that click opens
    // is filled in and accepted from inside the script.
    ModalScript script;
    script.Run([&](QDialog& shown) {
        auto* dialog = dynamic_cast<CDialog*>(&shown);
        ASSERT_NE(dialog, nullptr);
        for (const auto& [control, value] : fields) {
            auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(control));
            ASSERT_NE(edit, nullptr) << control;
            // Nine significant digits are enough to give the same float back: a scale of 12 is
            // typed as 1200, and 0.1f as 0.100000001.
            edit->setText(QString::number(value, 'g', 9));
        }
        shown.accept();
    });
    constexpr int kZoomPane = 8;
    EXPECT_TRUE(main.OnStatusBarClick(main.StatusBar().GetItemRect(kZoomPane).center()));
    QApplication::processEvents();
    if (kind != ExpectedView::kUser)
        view.SetViewAngle(kind);
    QApplication::processEvents();
    return typed.From(kind);
}

bool ExpectMarkerAt(CVeskView& view, const ExpectedView& expected, const Vec3& world,
                    const std::string& name) {
    QApplication::processEvents();
    ViewWindow* window = view.GetViewWindow();
    if (!window) {
        ADD_FAILURE() << name << ": the view has no window";
        return false;
    }
    std::string error;
    const std::optional<EngineViewFacts> facts =
        ParseViewCheckReport(ViewCheckReport(view, QString()).toStdString(), error);
    if (!facts) {
        ADD_FAILURE() << name << ": " << error;
        return false;
    }
    if (MarkerAtPlace(window->Surface().copy(), *facts, expected, world))
        return true;
    // Worked out only for the message; -1, -1 there means that the projection gives no point for
    // this place.
    const std::optional<QPointF> at = ProjectByEngine(expected, facts->width, facts->height, world);
    ADD_FAILURE() << name << ": no point marked at " << world.x << " " << world.y << " " << world.z
                  << ", near (" << (at ? at->x() : -1) << ", " << (at ? at->y() : -1)
                  << ") in the view";
    return false;
}
