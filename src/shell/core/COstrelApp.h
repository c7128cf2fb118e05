// The application object of the desktop program: start-up in its fixed order (settings,
// preferences, document templates, main window, colour scheme, bar layout and placement,
// graphics driver, the command line's document and the last project) and shut-down, which writes
// every preference back; the Open and recent-project commands.
#pragma once

#include "app/VeskApp.h"
#include "framework/CDocTemplate.h"
#include "framework/CommandTarget.h"
#include "shell/frame/CMainFrame.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class DesktopHost;
class IniProfile;
class CMainFrame;

class COstrelApp : public CVeskApp, public CommandTarget {
public:
    struct StartOptions {
        QString profilePath;  // empty: the user's profile (DefaultProfilePath)
        std::string document; // the command line's document; empty: none
        // Makes the graphics driver; by default the program's own software device.
        std::function<std::unique_ptr<GADriver>()> makeDriver;
        // Started by automation (a screenshot): the tip of the day does not show.
        bool automation = false;
        // Where "Tips.txt" is read; empty: the program's own folder.
        QString tipsFolder;
    };

    // Installs itself, the host services and, at start-up, the settings file as the program's.
    explicit COstrelApp(DesktopHost& host);
    ~COstrelApp() override;

    // False when start-up failed (no main window or no driver); the program then ends.
    bool InitInstance(const StartOptions& options);
    // Writes the preferences back and lets the driver go; the main window has closed already
    // (its closing settled the project). Answers the exit code.
    int ExitInstance();

    CMainFrame* MainFrame() const { return mainFrame_; }
    DocTemplateList& Templates() { return templates_; }

    // Opens a file with the template of its kind, as a command line, the Open command or a
    // recent entry hands it over.
    void OpenDocumentFile(const std::string& path);
    // File Open: the open dialog over every kind of document.
    void OnFileOpen();
    // File New: the kind of document chosen in the New dialog makes a new one (its template is
    // asked to open no file).
    void OnFileNew();
    // The about box, modal.
    void OnAppAbout();
    // Recent entry `id` - 34101; an entry whose file is gone leaves the list.
    void OnOpenRecentProject(int id);
    void OnUpdateRecentProject(CommandUpdate& update);

private:
    void CreateMainFrame();
    // The keys saved by the Customize sheet become the main window's.
    void LoadShortcuts();
    void StartDriver(const StartOptions& options);
    void ReopenLastProject(bool shiftAtStart);
    void ShowTipAtStartUp(const StartOptions& options);

    DesktopHost& host_;
    std::unique_ptr<IniProfile> profile_;
    // "Devices.ini" beside the profile: the capture devices' settings, only ever read.
    std::unique_ptr<IniProfile> initialisationFile_;
    std::unique_ptr<GADriver> driver_;
    // The framework's own list of documents ("Recent File List"), kept from run to run.
    std::unique_ptr<RecentFileList> recentFiles_;
    DocTemplateList templates_;
    QPointer<CMainFrame> mainFrame_;
};
