// Running a user tool.
#include "shell/prefs/RunUserTool.h"

#include "app/UserTools.h"

#include <QApplication>
#include <QProcess>

#include <vector>

namespace {

constexpr int kWaitStepMilliseconds = 200;

} // namespace

bool RunUserTool(const SECUserTool& tool) {
    std::vector<std::string> split;
    if (tool.command.empty() || !SplitArguments(tool.arguments, split))
        return false;
    QStringList arguments;
    for (const std::string& argument : split)
        arguments.append(QString::fromStdString(argument));
    QProcess process;
    process.setProgram(QString::fromStdString(tool.command));
    process.setArguments(arguments);
    // Without a directory the tool starts in the application's own current folder.
    if (!tool.initialDirectory.empty())
        process.setWorkingDirectory(QString::fromStdString(tool.initialDirectory));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The tool is detached because `process` is local, and its destructor would kill a child that
    // is still running.
    if (!tool.wait)
        return process.startDetached();
    process.start();
    if (!process.waitForStarted())
        return false;
    while (process.state() != QProcess::NotRunning) {
        // Each wait returns false after 200 ms while the tool runs, which lets the events below
        // through.
        if (process.waitForFinished(kWaitStepMilliseconds))
            break;
        QApplication::processEvents();
    }
    // The exit code is not examined: a tool that started and then failed still gives true.
    return true;
}
