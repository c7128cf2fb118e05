// A list control: rows of a text, an image and an item value, shown as large icons, small
// icons, a list or a report with columns; image lists of 32 and 16 pixels; selection and focus;
// a begin-drag notification. Mouse and key input reach the derived class first, in the
// control's client coordinates.
#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QListView;
class QMouseEvent;
class QKeyEvent;
class QStandardItemModel;
class QTreeView;
class QAbstractItemView;

// Square images of one size; added images are scaled to it.
class CImageList {
public:
    explicit CImageList(int size) : size_(size) {}
    int GetImageSize() const { return size_; }
    // The index of the added image.
    int Add(const QImage& image);
    int GetImageCount() const { return static_cast<int>(images_.size()); }
    QImage GetImage(int index) const;

private:
    int size_;
    std::vector<QImage> images_;
};

class CListCtrl : public QWidget {
public:
    // The four ways of showing the rows.
    enum View { kIconView = 0, kReportView = 1, kSmallIconView = 2, kListView = 3 };
    // Creation styles.
    static constexpr std::uint32_t kAutoArrange = 0x1;
    static constexpr std::uint32_t kSingleSelection = 0x2;
    // Image lists.
    enum { kNormalImages = 0, kSmallImages = 1 };

    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // Makes the control a visible child of `parent` with a control id and creation styles.
    bool Create(QWidget* parent, int id, std::uint32_t styles);
    bool IsCreated() const { return created_; }
    int GetDlgCtrlID() const { return id_; }

    void SetView(View view);
    View GetView() const { return view_; }
    // The lists are not owned; they must outlive the control's use of them.
    void SetImageList(CImageList* images, int which);

    // Rows. A row inserted with kLateImage takes its image from the late image source when it
    // is first shown or its image is asked for: a list of thousands draws only those it shows.
    static constexpr int kLateImage = -2;
    void SetLateImageSource(std::function<int(int row)> source);
    int InsertItem(int row, const std::string& text, int image);
    bool DeleteItem(int row);
    int GetItemCount() const;
    void SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    int GetItemImage(int row) const;
    void SetItemData(int row, std::uintptr_t data);
    std::uintptr_t GetItemData(int row) const;
    // Selects the row and gives it the focus; other rows keep their state.
    void SelectAndFocus(int row);
    bool IsSelected(int row) const;
    int GetFocusedItem() const;
    // The first selected row after `after` (-1: from the start); -1 when none.
    int GetNextSelectedItem(int after = -1) const;
    // The row under a client point; -1 for empty space.
    int HitTest(QPoint point) const;
    // The row's rectangle in client coordinates.
    QRect GetItemRect(int row) const;
    // The row's picture as it shows, and its top left corner in client coordinates.
    QImage CreateDragImage(int row, QPoint& origin) const;

    // Report columns.
    int InsertColumn(int column, const std::string& heading, int width);
    bool DeleteColumn(int column);
    int GetColumnCount() const { return static_cast<int>(headings_.size()); }
    std::string GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);

    // Whether the rows' views take drags from outside (OnDropEvent sees them).
    void SetAcceptDrops(bool accept);

    // The view that shows the rows now (for tests and drop targets).
    QAbstractItemView* ItemView() const;

protected:
    // Mouse input in client coordinates before the control's own handling; true consumes it.
    virtual bool OnMouseEvent(QMouseEvent& event, QPoint point);
    // A key-down before the control's own handling; true consumes it.
    virtual bool PreTranslateKey(QKeyEvent& key);
    // A left drag began on a row at the client point where the button went down.
    virtual void OnBeginDrag(int row, QPoint point);
    // Files dragged from the desktop: drag-enter, drag-move and drop events of the views.
    virtual bool OnDropEvent(QEvent& event);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyView();
    void RefreshIcons();
    void SetItemIcon(int row, int image) const;
    // The empty picture a late row shows until its image comes, sized as the image lists' are.
    QIcon LatePlaceholder() const;
    // The image of a late row, from the source; the row is late no more.
    void ResolveLateImage(int row) const;
    void ResolveShownImages(QAbstractItemView* view) const;

    QStandardItemModel* model_;
    QListView* list_;
    QTreeView* report_;
    CImageList* normalImages_ = nullptr;
    CImageList* smallImages_ = nullptr;
    std::vector<std::string> headings_;
    View view_ = kIconView;
    int id_ = 0;
    bool created_ = false;
    bool acceptDrops_ = false;
    int pressRow_ = -1;
    QPoint pressPoint_;
    std::function<int(int row)> lateImages_;
    mutable int lateRows_ = 0;
};
