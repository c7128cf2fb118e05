/*
 * Starts the desktop program inside a benchmark in two stages: the constructor makes the
 * off-screen Qt application and a scratch folder, then Start sets up the host's answers and key
 * state before the program is initialised on the document and its frame shown.
 */
#include "BenchProgram.h"

#include "shell/frame/CMainFrame.h"

#include <QDir>

#include <cstdlib>

BenchProgram::BenchProgram(const char* name) : programName(name) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    argv[0] = programName.data();
    application = std::make_unique<QApplication>(argc, argv);
    // The process id keeps benchmarks running at the same time out of each other's profiles.
    folder = QDir::temp().filePath(QStringLiteral("vesk-bench-%1-%2")
                                       .arg(QString::fromStdString(programName))
                                       .arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
}

bool BenchProgram::Start(const std::string& document) {
    host = std::make_unique<DesktopHost>();
    host->SetAnswerNoToEverything(true);
    host->ScriptKeyState(false, false, false, false, false);
    app = std::make_unique<COstrelApp>(*host);
    COstrelApp::StartOptions options;
    options.profilePath = QDir(folder).filePath(QStringLiteral("profile.ini"));
    options.automation = true;
    options.document = document;
    if (!app->InitInstance(options) || !app->MainFrame())
        return false;
    app->MainFrame()->resize(1600, 1000);
    app->MainFrame()->show();
    return true;
}
