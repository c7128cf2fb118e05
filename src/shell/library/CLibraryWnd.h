// A library window: the page of one tab of the Libraries bar, listing the model, material and
// action files of one library with their thumbnails or document icons. Entries are dragged
// into views, opened into the project, removed, and added by dropping files from the desktop
// or project objects from the project tree; every change is written to the library file.
#pragma once

#include "app/LibraryFile.h"
#include "framework/CListCtrl.h"
#include "shell/project/CVeskTree.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class DragImageWindow;

// Control id of every library window in the tab window.
constexpr int kLibraryListId = 3093;
constexpr int kLibraryEntryMenu = 403;

// One entry of a library window.
struct LibraryItem {
    String path;
    int row = 0;        // the entry's row in the list
    int fileExists = 0; // 1 when the file existed when the entry was added
};

class CLibraryWnd : public CListCtrl, public LibraryEntryList, public ObjectDropWindow {
public:
    explicit CLibraryWnd(QWidget* parent);
    ~CLibraryWnd() override;

    // Makes the list control a visible child of `parent` with its two image lists, empty or
    // holding the default icon first when one is set.
    bool CreateList(QWidget* parent, std::uint32_t styles);

    int AddFile(const String& path) override;
    std::vector<String> EntryPaths() const override;
    // Drops of project objects: refused (0) for an object embedded in its parent's file and
    // when the library file is read-only, else kind 1.
    int CanAcceptObject(VeskObject* object) override;
    void AddObject(VeskObject* object) override;

    void ShowDetails();
    void FillDetails(const LibraryItem& entry);
    void OnInsertIntoProject();
    void OnRemoveFromLibrary();
    // Files dropped from the desktop, in the order the drop lists them: each of a library kind
    // is added, then the library file is written.
    void OnDropFiles(const std::vector<std::string>& paths);

    // Writes the library file; a file that cannot be written says so ("Unable to write %1.")
    // and the window keeps its entries.
    void SaveLibraryFile();

    // The entry drag that the tab window starts on the list's begin-drag notification.
    void BeginEntryDrag(int row, QPoint point);
    const LibraryItem* DragEntry() const { return dragEntry_; }

    const std::vector<std::unique_ptr<LibraryItem>>& Entries() const { return entries_; }
    LibraryItem* EntryOfRow(int row) const;
    CImageList& LargeImages() { return largeImages_; }
    CImageList& SmallImages() { return smallImages_; }

    // The resource id of the icon put first in both image lists (107 for a window made by the
    // Libraries dialog); 0 for none.
    int defaultIcon = 0;

    // What opens an entry's file into the project (the application's open-document
    // operation); set by whoever makes the window.
    static void SetDocumentOpener(std::function<void(const std::string& path)> open);

protected:
    bool OnMouseEvent(QMouseEvent& event, QPoint point) override;
    bool PreTranslateKey(QKeyEvent& key) override;
    void OnBeginDrag(int row, QPoint point) override;
    bool OnDropEvent(QEvent& event) override;

private:
    int AddEntryImage(const LibraryItem& entry);
    void OnRButtonDown(QPoint point);
    void DragMove(QPoint globalPoint);
    void EndEntryDrag(QPoint globalPoint);

    CImageList largeImages_{32};
    CImageList smallImages_{16};
    std::vector<std::unique_ptr<LibraryItem>> entries_;
    // The entries' paths as AddFile compares them, without regard to case.
    std::unordered_set<std::string> entryKeys_;
    LibraryItem* dragEntry_ = nullptr;
    std::unique_ptr<DragImageWindow> dragImage_;
    QPoint grabPoint_;
};
