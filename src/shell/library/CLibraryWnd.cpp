// The library window's entries, commands, keys, menu and desktop drops.
#include "shell/library/CLibraryWnd.h"

#include "app/FileThumbnail.h"
#include "app/LibraryEntryDetails.h"
#include "app/LibraryProfile.h"
#include "foundation/CharClass.h"
#include "foundation/FileAccess.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskObject.h"
#include "framework/CMenu.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/library/CLibraryTab.h"
#include "shell/library/LibraryIcons.h"
#include "shell/project/DragCursor.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

namespace {

constexpr const char* kMessageLibraryUnwritable = "Unable to write %1.";

// One opener is shared by all library windows. It is empty until SetDocumentOpener is called, so
// it has to be tested before each call.
std::function<void(const std::string&)>& DocumentOpener() {
    static std::function<void(const std::string&)> open;
    return open;
}

// The command target of the entry menu: the window's two commands.
class LibraryMenuTarget : public CommandTarget {
public:
    // The handlers hold the window by reference, so the target must not outlive it.
    explicit LibraryMenuTarget(CLibraryWnd& window) {
        OnCommand(kCommandInsertIntoProject, [&window] { window.OnInsertIntoProject(); });
        OnCommand(kCommandRemove, [&window] { window.OnRemoveFromLibrary(); });
    }
};

// Paths compare without regard to the case of ASCII letters: equal paths share a key.
std::string EntryKey(const String& path) {
    // "Lib/Cup" and "lib/CUP" share the key "lib/cup", while names that differ in the case of a
    // non-ASCII letter remain different entries.
    std::string key = path.CStr();
    for (char& c : key)
        c = LowerAscii(c);
    return key;
}

bool HoldsLocalFileUrls(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    return std::any_of(data->urls().begin(), data->urls().end(),
                       [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

CLibraryWnd::CLibraryWnd(QWidget* parent) : CListCtrl(parent) {}

CLibraryWnd::~CLibraryWnd() = default;

void CLibraryWnd::SetDocumentOpener(std::function<void(const std::string&)> open) {
    DocumentOpener() = std::move(open);
}

bool CLibraryWnd::CreateList(QWidget* parent, std::uint32_t styles) {
    if (!Create(parent, kLibraryListId, styles))
        return false;
    // defaultIcon is read only here, so it must be set before CreateList. When set, it takes the
    // first place in both lists and the entries' pictures follow it.
    if (defaultIcon != 0) {
        largeImages_.Add(LibraryIcon(defaultIcon));
        smallImages_.Add(LibraryIcon(defaultIcon));
    }
    SetImageList(&largeImages_, kNormalImages);
    SetImageList(&smallImages_, kSmallImages);
    // An entry's thumbnail is read when its row first shows.
    SetLateImageSource([this](int row) {
        const LibraryItem* entry = EntryOfRow(row);
        return entry ? AddEntryImage(*entry) : -1;
    });
    // Files dragged from the desktop land here.
    SetAcceptDrops(true);
    // The entry menu is the window's own; a click elsewhere opens no other.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        view->setContextMenuPolicy(Qt::PreventContextMenu);
        view->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    return true;
}

// Returns 0 for a file of no library kind, 1 for a path already listed and 2 for a new entry. A
// path whose file is missing is still added, marked by fileExists = 0, so that the library keeps
// it.
int CLibraryWnd::AddFile(const String& path) {
    const LibraryFileKind kind = GetLibraryFileKind(path);
    if (kind == LibraryFileKind::None)
        return 0;
    // The insertion both tests for a duplicate and records the new key, so nothing after it may
    // give up without taking the key out again.
    if (!entryKeys_.insert(EntryKey(path)).second)
        return 1;
    auto entry = std::make_unique<LibraryItem>();
    entry->path = path;
    entry->fileExists = FileExists(path) ? 1 : 0;
    entry->row = InsertItem(GetItemCount(), path.GetFileTitle().CStr(), kLateImage);
    // The row holds a plain pointer to the entry. It stays valid when entries_ grows, since only
    // the unique_ptrs move and not the items they own.
    SetItemData(entry->row, reinterpret_cast<std::uintptr_t>(entry.get()));
    entries_.push_back(std::move(entry));
    // Only the Details view shows the size and date; ShowDetails fills them for every entry.
    if (GetView() == kReportView)
        FillDetails(*entries_.back());
    // The local pointer was moved from above, so the entry is reached through entries_. After
    // several additions the last new one is left selected.
    SelectAndFocus(entries_.back()->row);
    return 2;
}

// An existing file shows its thumbnail, or the document icon of its kind when no thumbnail can be
// read or made. A missing file gets the other icon of its kind, and its thumbnail is not tried.
int CLibraryWnd::AddEntryImage(const LibraryItem& entry) {
    const LibraryFileKind kind = GetLibraryFileKind(entry.path);
    QImage icon;
    if (entry.fileExists) {
        std::uint8_t colors[kThumbnailColorBytes];
        std::uint8_t mask[kThumbnailMaskBytes];
        if (ReadFileThumbnail(entry.path, kThumbnailSize, colors, mask))
            icon = ThumbnailIcon(colors, mask);
        if (icon.isNull())
            icon = LibraryIcon(LibraryIconId(kind, false));
    } else {
        icon = LibraryIcon(LibraryIconId(kind, true));
    }
    // Each picture goes into both lists, which therefore stay in step: the index returned for the
    // large list is valid for the small one too. Adding to only one would shift all later
    // pictures.
    const int image = largeImages_.Add(icon);
    smallImages_.Add(icon);
    return image;
}

std::vector<String> CLibraryWnd::EntryPaths() const {
    std::vector<String> paths;
    paths.reserve(entries_.size());
    for (const auto& entry : entries_)
        paths.push_back(entry->path);
    return paths;
}

LibraryItem* CLibraryWnd::EntryOfRow(int row) const {
    // This is the pointer that AddFile stored in the row. entries_ keeps the ownership, and the
    // pointer is dead once the entry is removed.
    return reinterpret_cast<LibraryItem*>(GetItemData(row));
}

int CLibraryWnd::CanAcceptObject(VeskObject* object) {
    if (!object || object->IsEmbedded() || (flags & kReadOnly))
        return 0;
    return 1;
}

void CLibraryWnd::AddObject(VeskObject* object) {
    if (!object)
        return;
    // The answer of AddFile is not used: the library file is written even when the object's file
    // was refused or already listed.
    AddFile(object->GetName());
    SaveLibraryFile();
}

void CLibraryWnd::SaveLibraryFile() {
    if (!WriteLibraryFile(*this))
        ShowMessage(FormatString1(kMessageLibraryUnwritable, fileName), kMessageExclamation);
}

void CLibraryWnd::ShowDetails() {
    SetView(kReportView);
    // Columns are deleted from the last to the first, because deleting a lower one would renumber
    // those after it.
    for (int column = 2; column >= 0; --column)
        DeleteColumn(column);
    const LibraryColumnWidths widths = ReadLibraryColumnWidths();
    // Only the low 16 bits of a stored width count: 65636 would give a column of 100.
    InsertColumn(0, LoadStringText(kStringNameColumn), widths.name & 0xffff);
    InsertColumn(1, LoadStringText(kStringSizeColumn), widths.size & 0xffff);
    InsertColumn(2, LoadStringText(kStringModifiedColumn), widths.modified & 0xffff);
    for (const auto& entry : entries_)
        FillDetails(*entry);
}

// The size and date stay as they are when the file was missing at the time of adding or its
// details cannot be read.
void CLibraryWnd::FillDetails(const LibraryItem& entry) {
    if (!entry.fileExists)
        return;
    LibraryFileDetails details;
    if (!ReadLibraryFileDetails(entry.path, details))
        return;
    SetItemText(entry.row, 1, FormatLibraryFileSize(details.bytes));
    SetItemText(entry.row, 2, FormatLibraryFileTime(details.modified));
}

void CLibraryWnd::OnInsertIntoProject() {
    const int row = GetNextSelectedItem();
    if (row < 0)
        return;
    const LibraryItem* entry = EntryOfRow(row);
    // fileExists is the answer found when the entry was added, not a fresh look at the disk.
    if (entry && entry->fileExists && DocumentOpener())
        DocumentOpener()(entry->path.CStr());
}

// Takes the entry out of the list, the keys, the rows and entries_, then writes the library file;
// the listed file itself is not touched.
void CLibraryWnd::OnRemoveFromLibrary() {
    const int row = GetNextSelectedItem();
    if (row < 0) {
        Host().Beep();
        return;
    }
    LibraryItem* entry = EntryOfRow(row);
    if (!entry)
        return;
    DeleteItem(row);
    // The key is built from the entry's path, so it has to go before the entry is erased. If it
    // stayed, AddFile would take the path for a duplicate and the file could not be added again.
    entryKeys_.erase(EntryKey(entry->path));
    // The rows below move up by one and the stored numbers must follow: after row 2 of 0 to 4 is
    // removed, 3 becomes 2 and 4 becomes 3. FillDetails would otherwise write into the wrong row.
    for (const auto& other : entries_)
        if (other->row > row)
            --other->row;
    entries_.erase(std::find_if(entries_.begin(), entries_.end(),
                                [entry](const auto& item) { return item.get() == entry; }));
    SaveLibraryFile();
}

bool CLibraryWnd::PreTranslateKey(QKeyEvent& key) {
    // Escape hands the focus back to the top-level window that holds the bar.
    if (key.key() == Qt::Key_Escape) {
        if (QWidget* frame = window())
            frame->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key.key() == Qt::Key_Delete) {
        OnRemoveFromLibrary();
        return true;
    }
    return false;
}

// Returns true for an event used here and false for one left to the list. While dragEntry_ is set,
// presses, moves and releases all belong to the drag, and only the left button's release ends it.
bool CLibraryWnd::OnMouseEvent(QMouseEvent& event, QPoint point) {
    const QPoint global = event.globalPosition().toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (dragEntry_)
            return true;
        // Alt with the left button stands for the right button; a press beside the entries is left
        // to the list.
        if (event.button() == Qt::RightButton ||
            (event.button() == Qt::LeftButton && Host().IsAltDown())) {
            if (HitTest(point) < 0)
                return false;
            OnRButtonDown(point);
            return true;
        }
        return false;
    case QEvent::MouseMove:
        if (!dragEntry_)
            return false;
        DragMove(global);
        return true;
    case QEvent::MouseButtonRelease:
        // Without a drag this answers false; a release of another button during a drag is
        // swallowed and the drag goes on.
        if (!dragEntry_ || event.button() != Qt::LeftButton)
            return dragEntry_ != nullptr;
        EndEntryDrag(global);
        return true;
    case QEvent::MouseButtonDblClick:
        if (event.button() != Qt::LeftButton || Host().IsAltDown())
            return false;
        OnInsertIntoProject();
        return true;
    default:
        return false;
    }
}

void CLibraryWnd::OnRButtonDown(QPoint point) {
    const int row = HitTest(point);
    // The menu's commands work on the selected row, not on the clicked point, so the row must be
    // selected before the menu opens.
    SelectAndFocus(row);
    const LibraryItem* entry = EntryOfRow(row);
    if (!entry)
        return;
    std::unique_ptr<CMenu> menu = CMenu::LoadMenu(kLibraryEntryMenu);
    CMenu* entries = menu ? menu->GetSubMenu(0) : nullptr;
    if (!entries)
        return;
    entries->SetDefaultItem(kCommandInsertIntoProject);
    entries->EnableMenuItem(kCommandInsertIntoProject, entry->fileExists != 0);
    // The target lives on the stack and serves this one menu. The Remove command deletes the
    // entry, so `entry` must not be read after the menu has been tracked.
    LibraryMenuTarget target(*this);
    entries->TrackPopupMenu(mapToGlobal(point),
                            CommandRoute(&target, nullptr, nullptr, nullptr, nullptr));
}

void CLibraryWnd::OnBeginDrag(int row, QPoint point) {
    // QTabWidget keeps its pages in an inner stacked widget, so the tab window is the parent's
    // parent. A window placed elsewhere starts the drag itself.
    if (auto* tab =
            dynamic_cast<CLibraryTab*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        tab->OnBeginDrag(row, point);
    else
        BeginEntryDrag(row, point);
}

// The cast holds for drag enter, drag move and drop, whose classes derive from QDropEvent; a
// drag-leave event does not and must not be passed here. Enter and move are only accepted, and
// files are added on the drop alone.
bool CLibraryWnd::OnDropEvent(QEvent& event) {
    auto& drop = static_cast<QDropEvent&>(event);
    if (!HoldsLocalFileUrls(drop.mimeData()))
        return false;
    drop.acceptProposedAction();
    if (event.type() != QEvent::Drop)
        return true;
    // The names belong to the event: they are taken before anything else happens.
    std::vector<std::string> paths;
    for (const QUrl& url : drop.mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    OnDropFiles(paths);
    return true;
}

// The library file is written once, after the whole batch. A path that AddFile refuses does not
// stop the ones after it.
void CLibraryWnd::OnDropFiles(const std::vector<std::string>& paths) {
    activateWindow();
    for (const std::string& path : paths)
        AddFile(path.c_str());
    SaveLibraryFile();
}
