// The control folder of tests that drive the program through the window system.
#include "ControlFolder.h"

#include "FullRedraw.h"
#include "ProjectReport.h"
#include "SelectionReport.h"
#include "ViewCheckReport.h"
#include "ViewTitle.h"
#include "WidgetGeometry.h"

#include "framework/ViewWindow.h"
#include "shell/core/CVeskView.h"

#include "app/Project.h"
#include "model/PointCacheRecords.h"

#include <QFile>
#include <QSaveFile>

#include <cstdlib>

namespace {

// One to nine digits: what the test side sends, and nothing a path could be made of.
bool IsRequestNumber(const QString& number) {
    if (number.isEmpty() || number.size() > 9)
        return false;
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

ControlFolder::ControlFolder() {
    const char* folder = std::getenv("VESK_CONTROL_FOLDER");
    if (!folder || !*folder)
        return;
    folder_ = QString::fromLocal8Bit(folder);
    // Timers also run in the loops of modal dialogs and open menus, so the program answers while
    // those wait for the user.
    connect(&timer_, &QTimer::timeout, this, &ControlFolder::Poll);
    timer_.start(10);
}

void ControlFolder::Poll() {
    QFile request(folder_ + QStringLiteral("/request"));
    if (!request.exists() || !request.open(QIODevice::ReadOnly))
        return;
    const QString line = QString::fromUtf8(request.readAll()).trimmed();
    request.close();
    request.remove();
    const QString number = line.section(QLatin1Char(' '), 0, 0);
    const QString command = line.section(QLatin1Char(' '), 1, 1);
    const QString argument = line.section(QLatin1Char(' '), 2);
    // The number names the files a request writes: anything but digits could lead them out of
    // the folder, so such a request is refused and its reply says so.
    if (!IsRequestNumber(number)) {
        WriteReply(QStringLiteral("\nbad request number\n"));
        return;
    }
    // A command that runs into a modal loop of its own must not be asked again from inside it.
    timer_.stop();
    WriteReply(number + QLatin1Char('\n') + Answer(command, argument, number));
    timer_.start(10);
}

void ControlFolder::WriteReply(const QString& answer) {
    QSaveFile reply(folder_ + QStringLiteral("/reply"));
    if (reply.open(QIODevice::WriteOnly)) {
        reply.write(answer.toUtf8());
        reply.commit();
    }
}

QString ControlFolder::Answer(const QString& command, const QString& argument,
                              const QString& number) {
    if (command == QLatin1String("ping"))
        return {};
    if (command == QLatin1String("geometry"))
        return WidgetGeometry();
    if (command == QLatin1String("redraw"))
        return RedrawEveryViewFromScratch(folder_, QStringLiteral("redraw-") + number);
    if (command == QLatin1String("viewcheck"))
        return ViewChecks(number);
    if (command == QLatin1String("failtakes")) {
        FailNextPointCacheTakes(argument.toInt());
        return {};
    }
    if (command == QLatin1String("report")) {
        const Project* project = GetCurrentProject();
        if (!project)
            return QStringLiteral("no project\n");
        PrintOptions options;
        bool isNumber = false;
        const float frame = argument.toFloat(&isNumber);
        if (isNumber)
            options.frame = frame;
        return QString::fromStdString(ProjectReport(*project, options));
    }
    if (command == QLatin1String("selection")) {
        const Project* project = GetCurrentProject();
        return project ? QString::fromStdString(SelectionReport(*project))
                       : QStringLiteral("no project\n");
    }
    return QStringLiteral("unknown command ") + command + QLatin1Char('\n');
}

QString ControlFolder::ViewChecks(const QString& number) const {
    QString answer;
    int count = 0;
    for (CVeskView* view : ShownViews()) {
        const QString rendered =
            QStringLiteral("%1/viewcheck-%2-%3.png").arg(folder_, number).arg(++count);
        answer += QStringLiteral("view\t%1\n%2end\n")
                      .arg(ViewPlace(*view->GetViewWindow()), ViewCheckReport(*view, rendered));
    }
    return answer;
}
