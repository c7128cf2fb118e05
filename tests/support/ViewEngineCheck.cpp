// The engine check of an off-screen view.
#include "ViewEngineCheck.h"

#include "ViewCheckReport.h"

#include "framework/ViewWindow.h"
#include "shell/core/CVeskView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>

EngineViewJudgement ExpectViewMatchesEngine(CVeskView& view, const std::string& name,
                                            const std::vector<QRect>& ignored) {
    QApplication::processEvents();
    ViewWindow* window = view.GetViewWindow();
    if (!window) {
        ADD_FAILURE() << name << ": the view has no window";
        return {};
    }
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
    EngineViewJudgement judgement = JudgeViewByEngine(shown, *facts, ignored);
    for (const std::string& failure : judgement.failures)
        ADD_FAILURE() << name << ": " << failure;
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

bool ExpectMarkerAt(CVeskView& view, const Vec3& world, const std::string& name) {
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
    if (MarkerAtPlace(window->Surface().copy(), *facts, world))
        return true;
    const std::optional<QPointF> at = ProjectByEngine(*facts, world);
    ADD_FAILURE() << name << ": no point marked at " << world.x << " " << world.y << " " << world.z
                  << ", near (" << (at ? at->x() : -1) << ", " << (at ? at->y() : -1)
                  << ") in the view";
    return false;
}
