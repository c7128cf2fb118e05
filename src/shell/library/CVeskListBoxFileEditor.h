// The editor of the Libraries dialog's list: a caption and four buttons over the list (new,
// delete, move up, move down, also Insert, Delete, Alt+Up and Alt+Down), in-place editing of an
// entry's text with a browse button that picks a file through the open dialog, and the three
// hooks through which the dialog follows the edits.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <string>

class CLibrariesDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class CVeskListBoxFileEditor : public QObject {
public:
    enum Button { kNewButton, kDeleteButton, kMoveUpButton, kMoveDownButton, kButtonCount };

    explicit CVeskListBoxFileEditor(CLibrariesDialog& dialog);

    // Attaches to the list: the caption above it, the buttons at its top right.
    void Initialize(QListWidget* list, const std::string& caption);
    void SetBrowseSettings(const std::string& title, const std::string& filter,
                           const std::string& defaultExtension);

    // Starts editing entry `index` in place.
    void StartEditing(int index);
    // The open in-place edit; null when no entry is being edited.
    QLineEdit* ActiveEdit() const { return edit_; }
    // The browse button of the open edit ran the open dialog.
    void Browse();
    // Ends an open edit as if it lost the focus.
    void FinishEditing();

    void OnNewItem();
    // False when no entry was selected.
    bool OnDeleteItem();
    void MoveItem(int step);
    // Called when in-place editing of an entry ends.
    void OnEditingDone();

    QToolButton* GetButton(Button which) const { return buttons_[which]; }
    QLabel* GetCaption() const { return caption_; }
    QListWidget* GetList() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceControls();
    void EditorClosed();

    CLibrariesDialog& dialog_;
    QListWidget* list_ = nullptr;
    QLabel* caption_ = nullptr;
    QToolButton* buttons_[kButtonCount] = {};
    QPointer<QLineEdit> edit_;
    // The row being edited, grown to the edit's height.
    QPersistentModelIndex grownRow_;
    std::string browseTitle_;
    std::string browseFilter_;
    std::string browseExtension_;
    // While the open dialog runs the edit keeps editing, though it loses the focus.
    bool browsing_ = false;

    friend class LibraryEntryDelegate;
};
