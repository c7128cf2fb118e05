// Start-up and shut-down of the desktop program.
#include "shell/core/COstrelApp.h"

#include "animation/ActionViewPreferences.h"
#include "animation/CapturePreferences.h"
#include "app/ColorScheme.h"
#include "app/CommandLineDocument.h"
#include "app/OptionSettings.h"
#include "app/ProfileFiles.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "display/D3DGADriver.h"
#include "foundation/FileAccess.h"
#include "foundation/FileDialogs.h"
#include "foundation/FileNames.h"
#include "foundation/ProfileHelpers.h"
#include "foundation/StringMessages.h"
#include "framework/CDialog.h"
#include "framework/CNewTypeDlg.h"
#include "framework/IniProfile.h"
#include "framework/ScreenFit.h"
#include "framework/SerialPortLink.h"
#include "framework/TitleBarWidth.h"
#include "framework/UdpDatagramLink.h"
#include "images/AviSettings.h"
#include "materials/Noise.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/StringIds.h"
#include "render/interactive/ChannelViewPrefs.h"
#include "render/interactive/ChorViewPreferences.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/interactive/ModelViewPreferences.h"
#include "shell/core/CSplashWnd.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/EditorResources.h"
#include "shell/core/FileDropTarget.h"
#include "shell/core/ProgramWindowIcon.h"
#include "shell/frame/CMainFrame.h"
#include "shell/library/CLibraryWnd.h"
#include "shell/models/ObjectTypeIcons.h"
#include "shell/prefs/CTipDlg.h"
#include "shell/prefs/SECShortcutTable.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/RecentProjectMenu.h"
#include "shell/project/TreeImageList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace {

// Takes the desktop program from start to exit. The constructor installs the application and host
// services and binds the commands; InitInstance then installs the settings, loads the preferences,
// builds the main window, starts the driver and opens documents, returning false if the window or
// driver is missing. ExitInstance writes the settings back while the profile is still there, and
// the destructor removes what is left and clears the installed pointers. Dropped files, the Open
// command, recent projects and the command line all meet in OpenDocumentFile, which picks a
// template by file.
constexpr const char* kGeneral = "General";
constexpr const char* kLastProject = "Last Project";
constexpr const char* kDriverFailed =
    "Graphics assistance initialization failed.\nTry a different driver or screen resolution.";

} // namespace

COstrelApp::COstrelApp(DesktopHost& host) : host_(host) {
    InstallApp(this);
    InstallHostServices(&host_);
    OnCommandRange(kCommandRecentProjectFirst, kCommandRecentProjectLast,
                   [this](int id) { OnOpenRecentProject(id); });
    OnUpdate(kCommandRecentProjectFirst,
             [this](CommandUpdate& update) { OnUpdateRecentProject(update); });
    OnCommand(kCommandFileOpen, [this] { OnFileOpen(); });
    OnCommand(kCommandFileNew, [this] { OnFileNew(); });
    OnCommand(kCommandAppAbout, [this] { OnAppAbout(); });
}

COstrelApp::~COstrelApp() {
    // A run that ended without closing its window leaves the project to go here, while the
    // services it talks to are still installed.
    delete GetCurrentProject();
    // A QPointer, so it reads null if ExitInstance or the window's own closing has already
    // destroyed the frame, and the delete then does nothing.
    delete mainFrame_;
    ForgetDocumentTemplates();
    // The shared pointer is cleared before its owner lets the driver go, so it never points at a
    // destroyed one.
    Driver = nullptr;
    driver_.reset();
    host_.SetMainWindow(nullptr);
    InstallHostServices(nullptr);
    InstallApp(nullptr);
    // Set only by InitInstance; an application that never got that far leaves the installed
    // profile alone. The pointer is withdrawn here because the object itself goes with the
    // members, after this body.
    if (profile_)
        InstallProfile(nullptr);
    if (initialisationFile_)
        InstallInitialisationFile(nullptr);
    InstallSerialLinkFactory(nullptr);
    InstallDatagramLinkMaker(nullptr);
}

bool COstrelApp::InitInstance(const StartOptions& options) {
    // Read before the slow part of start-up, so that a Shift held at launch still counts if it is
    // released before ReopenLastProject runs.
    const bool shiftAtStart = Host().IsShiftDown();

    const QString profilePath =
        options.profilePath.isEmpty() ? DefaultProfilePath() : options.profilePath;
    profile_ = std::make_unique<IniProfile>(profilePath);
    // Has to precede the loads below, which are handed no settings object.
    InstallProfile(profile_.get());
    // The shortcut file, the user tools and the colour schemes live beside the settings file.
    SetProfileFolder(QFileInfo(profilePath).absolutePath().toStdString());
    // Resolved against the settings file's folder: a profile at "a/b.ini" gives "a/Devices.ini".
    initialisationFile_ = std::make_unique<IniProfile>(
        QFileInfo(profilePath).absoluteDir().filePath(QStringLiteral("Devices.ini")));
    InstallInitialisationFile(initialisationFile_.get());
    InstallSerialLinkFactory(&CreateSerialPortLink);
    InstallDatagramLinkMaker(&UdpDatagramLink::Make);

    // Owned here, so the early return for a missing main window takes the splash down as well.
    auto splash = std::make_unique<CSplashWnd>();
    splash->ShowNow();

    LoadPreferences();
    ApplyMemoryLimit();
    LoadLathePrefs();
    LoadCapturePrefs();
    LoadModelViewPrefs();
    LoadActionViewPrefs();
    LoadRenderOptions();
    LoadChannelViewPrefs();
    LoadChorViewPrefs();
    LoadAviSettings();

    // Separate from RecentProjectList, which serves the recent-project commands; ExitInstance
    // writes this one back.
    recentFiles_ = std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 5, 30);
    recentFiles_->ReadList();

    CreateTreeImageList();
    InitNoiseTable();
    RegisterDocumentTemplates(templates_);
    // Panel button icons come first; an id with none there falls back to the editor icons.
    CDialog::SetIconSource([](int iconId) {
        const QIcon shell = PanelButtonIcon(iconId);
        return shell.isNull() ? FindEditorIcon(iconId) : shell;
    });

    // Every window of the program shows the program's icon, not the toolkit's.
    QApplication::setWindowIcon(ProgramWindowIcon());
    CreateMainFrame();
    if (!mainFrame_)
        return false;

    // The defaults go in first, so that the stored scheme is read over them and not the other way
    // round.
    FillDefaultSchemeItems();
    ReadStoredScheme();
    splash.reset();

    // Bars and placement are restored before the window is shown, so it first appears in its saved
    // layout. With no stored placement it keeps the one it was created with.
    mainFrame_->LoadBarState();
    WindowPlacement placement;
    if (LoadMainWindowPlacement(placement))
        mainFrame_->ApplyWindowPlacement(placement);
    mainFrame_->ShowWithFloatingBars();
    // A layout left on a larger screen comes back whole on this one.
    FitWhenFirstExposed(*mainFrame_, [frame = QPointer<CMainFrame>(mainFrame_)] {
        if (frame)
            FitWindowAndFloatingBarsOnScreen(*frame);
    });
    LoadShortcuts();

    // The tip is modal, so the driver and the documents wait until it is closed.
    ShowTipAtStartUp(options);
    StartDriver(options);
    // Null only when `makeDriver` returned nothing. A driver that fails to initialize has been
    // reported by StartDriver and start-up goes on.
    if (!driver_)
        return false;

    if (!options.document.empty())
        // Kept as a full path, so that "Last Project" finds it again from anywhere.
        OpenDocumentFile(FullPathFromWorkingFolder(String(options.document.c_str())).CStr());
    ReopenLastProject(shiftAtStart);
    return true;
}

// Leaves mainFrame_ null when the frame cannot be loaded, which is the failure InitInstance tests
// for. The member is set only after LoadFrame succeeds, so the failed frame is deleted here.
void COstrelApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(kMainFrameResource)) {
        delete frame;
        return;
    }
    mainFrame_ = frame;
    frame->SetApplicationTarget(this);
    frame->closeProject = [] { return GetCurrentProject()->Close(); };
    // Only a CProjectBar can take the host's tree; another kind of workspace bar is left as it is.
    if (auto* bar = dynamic_cast<CProjectBar*>(&frame->ProjectWorkspaceBar()))
        bar->SetTree(host_.TreeForFrame());
    new FileDropTarget(*frame, [this](const std::string& path) { OpenDocumentFile(path); });
    CLibraryWnd::SetDocumentOpener([this](const std::string& path) { OpenDocumentFile(path); });
    // The list is fetched through a function at each use instead of being held, so the menu
    // follows the list even if it is replaced.
    AttachRecentProjectMenu(
        *frame, [this] { return RecentProjectList.get(); },
        [this](int command) { OnOpenRecentProject(command); });
    host_.SetMainWindow(frame);
    host_.SetStatusPane([frame](const std::string& text) { frame->SetMessageText(text); });
}

// Builds a table from the window's current keys and the built-in defaults, then applies it only if
// the shortcut file loads; otherwise the window keeps the keys it has. Needs the main window to
// exist.
void COstrelApp::LoadShortcuts() {
    const AcceleratorTemplate* defaults = FindAcceleratorResource(kMainFrameResource);
    SECShortcutTable table(mainFrame_->GetAccelerators().Entries(),
                           defaults ? *defaults : AcceleratorTemplate());
    if (table.Load(ShortcutFilePath()))
        table.Apply(*mainFrame_);
}

void COstrelApp::ShowTipAtStartUp(const StartOptions& options) {
    // Stored before the early return, so the folder reaches the main window even when no tip is
    // shown now.
    if (!options.tipsFolder.isEmpty())
        mainFrame_->tipsFolder = options.tipsFolder;
    if (options.automation || !TipOfTheDay::ShowsAtStartUp())
        return;
    CTipDlg tip(mainFrame_->tipsFolder, mainFrame_);
    tip.DoModal();
}

void COstrelApp::StartDriver(const StartOptions& options) {
    driver_ = options.makeDriver ? options.makeDriver() : std::make_unique<D3DGADriver>();
    if (!driver_)
        return;
    Driver = driver_.get();
    driver_->ResetDefaults();
    // A failure is only reported: the driver stays installed and the caller carries on with it.
    if (!driver_->Initialize())
        ShowMessage(kDriverFailed, kMessageInformation);
}

void COstrelApp::ReopenLastProject(bool shiftAtStart) {
    if (!HasFlag(kAppReloadLastProject) || shiftAtStart || Host().IsShiftDown())
        return;
    String path;
    ProfileReadString(path, kGeneral, kLastProject, "");
    // Removed before the project is opened, so a remembered path is used once and a project that
    // brings the program down is not retried at the next start. When Shift or the option skips the
    // reopening, the return above leaves the entry in place.
    ProfileDeleteEntry(kGeneral, kLastProject);
    // A project that is gone since is passed over without a word: the start-up goes on as if
    // none had been remembered.
    if (!path.IsEmpty() && FileExists(path))
        OpenProjectFile(path);
}

int COstrelApp::ExitInstance() {
    SaveLathePrefs();
    SaveCapturePrefs();
    SaveModelViewPrefs();
    SaveActionViewPrefs();
    SaveRenderOptions();
    SaveChannelViewPrefs();
    SaveChorViewPrefs();
    SavePreferences();
    SaveAviSettings();
    // Null if start-up ended before the list was made.
    if (recentFiles_)
        recentFiles_->WriteList();
    // The window and the editors go before the driver, so neither outlives it.
    delete mainFrame_;
    ReleaseEditorsAtExit();
    Driver = nullptr;
    driver_.reset();
    if (profile_)
        profile_->Flush();
    return 0;
}

void COstrelApp::OpenDocumentFile(const std::string& path) {
    // A file that no template claims goes to the command-line opener instead.
    if (CDocTemplate* docTemplate = templates_.FindTemplateForFile(path))
        docTemplate->OpenDocumentFile(path);
    else
        OpenCommandLineDocument(String(path.c_str()));
}

void COstrelApp::OnFileOpen() {
    String path;
    String noExtension("");
    if (RunFileDialogById(kStringOpen, kStringAllTypesFilter, path, noExtension, String("FIL")))
        OpenDocumentFile(path.CStr());
}

void COstrelApp::OnFileNew() {
    if (CDocTemplate* chosen = ChooseNewDocumentTemplate(templates_, mainFrame_))
        chosen->OpenDocumentFile("");
}

void COstrelApp::OnAppAbout() {
    const QString title = QString::fromStdString(LoadStringText(kStringAppTitle));
    QMessageBox about(QMessageBox::Information, title,
                      title + QStringLiteral("\nVersion ") + QStringLiteral(VESK_VERSION),
                      QMessageBox::Ok, mainFrame_);
    // Must come before exec, which returns only once the box is closed.
    WidenToTitle(about);
    about.exec();
}

void COstrelApp::OnOpenRecentProject(int id) {
    // The command range can be longer than the list, so the index is checked against the count:
    // with three entries, the fourth id gives index 3 and is ignored.
    const int index = id - kCommandRecentProjectFirst;
    if (!RecentProjectList || index < 0 || index >= RecentProjectList->GetCount())
        return;
    // Kept in a local, since the path is needed again after the opening to see whether the file
    // exists.
    const String path = RecentProjectList->GetEntry(index);
    OpenDocumentFile(path.CStr());
    if (!FileExists(path))
        RecentProjectList->Remove(index);
}

// Bound to the first id of the range only, so it shows entry 0; with no entries the item is
// disabled and reads "Recent Project".
void COstrelApp::OnUpdateRecentProject(CommandUpdate& update) {
    const bool listed = RecentProjectList && RecentProjectList->GetCount() > 0;
    update.Enable(listed);
    update.SetText(listed ? RecentProjectItemText(*RecentProjectList, 0).toStdString()
                          : "Recent Project");
}
