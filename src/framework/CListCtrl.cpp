// The list control over Qt's item views: one model, a list view for the icon, small-icon and
// list modes and a tree view without branches for the report, sharing one selection.
#include "framework/CListCtrl.h"

#include "framework/CControlBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows one item model through two views, a list view for the icon and list modes and a tree view
// for the report, with one of them visible at a time. Column 0 of each row carries the item's
// value, image index and late flag under private roles, so they move with the row. Late images are
// resolved from the paint event, when a row's cell lies in the viewport, or when the image is
// asked for. An event filter on both views and their viewports offers input to the virtual
// handlers first and detects the start of a drag.
constexpr int kItemDataRole = Qt::UserRole + 1;
// Index into both image lists; -1 stands for no image and also for a late row not yet resolved.
constexpr int kItemImageRole = Qt::UserRole + 2;
// True while the image is still to be fetched. lateRows_ equals the number of rows with this flag
// set, so code that sets or clears it, or removes such a row, must adjust the count.
constexpr int kItemLateRole = Qt::UserRole + 3;

} // namespace

// Images of another size are stretched without keeping their proportions: with a size of 32, a 64
// by 16 image becomes 32 by 32. The returned index stays valid, as images are only appended.
int CImageList::Add(const QImage& image) {
    images_.push_back(
        image.size() == QSize(size_, size_)
            ? image
            : image.scaled(size_, size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return GetImageCount() - 1;
}

QImage CImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount())
        return QImage();
    return images_[static_cast<std::size_t>(index)];
}

CListCtrl::CListCtrl(QWidget* parent)
    : QWidget(parent), model_(new QStandardItemModel(this)), list_(new QListView(this)),
      report_(new QTreeView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    layout->addWidget(report_);
    // Both views need the model before they can share a selection: setModel gives a view a
    // selection model of its own, so a later call would undo the sharing. Selection and focus
    // survive a change of view because of it.
    list_->setModel(model_);
    report_->setModel(model_);
    report_->setSelectionModel(list_->selectionModel());
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->header()->setStretchLastSection(false);
    report_->header()->setSectionsMovable(false);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(false);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Mouse, paint and drag events arrive at the viewport, key presses at the view itself, so
        // the filter is needed on both.
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        view->setFrameShape(QFrame::NoFrame);
    }
    hide();
    ApplyView();
}

CListCtrl::~CListCtrl() = default;

bool CListCtrl::Create(QWidget* parent, int id, std::uint32_t styles) {
    // Changing the parent hides a widget, hence the show() at the end.
    setParent(parent);
    id_ = id;
    CControlBar::SetControlId(this, id);
    const auto selection = (styles & kSingleSelection) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection;
    list_->setSelectionMode(selection);
    report_->setSelectionMode(selection);
    list_->setResizeMode((styles & kAutoArrange) ? QListView::Adjust : QListView::Fixed);
    created_ = true;
    show();
    return true;
}

void CListCtrl::SetView(View view) {
    view_ = view;
    ApplyView();
}

void CListCtrl::SetAcceptDrops(bool accept) {
    acceptDrops_ = accept;
    ApplyView();
}

// Brings both views in line with view_, acceptDrops_ and the column headings. It can be called
// repeatedly, and is called again whenever the model may have gained columns while the report is
// shown.
void CListCtrl::ApplyView() {
    const bool report = view_ == kReportView;
    // The list view's mode and movement reset what its viewport takes.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)})
        view->viewport()->setAcceptDrops(acceptDrops_);
    report_->setVisible(report);
    list_->setVisible(!report);
    if (report) {
        report_->setIconSize(QSize(16, 16));
        // Column 0 stays visible even without headings, so a report with no columns still shows
        // its rows, with the header hidden. Model columns beyond the headings are hidden: with 2
        // headings and 4 model columns, columns 2 and 3 disappear.
        const int shown = std::max(1, GetColumnCount());
        for (int column = 0; column < model_->columnCount(); ++column)
            report_->setColumnHidden(column, column >= shown);
        report_->header()->setVisible(GetColumnCount() > 0);
        return;
    }
    // The mode goes first, as it brings defaults of its own for flow, wrapping and movement, which
    // the lines below settle. Small icons and the list share ListMode and differ in flow: rows run
    // left to right in the former, top to bottom in the latter.
    list_->setViewMode(view_ == kIconView ? QListView::IconMode : QListView::ListMode);
    list_->setIconSize(view_ == kIconView ? QSize(32, 32) : QSize(16, 16));
    list_->setFlow(view_ == kListView ? QListView::TopToBottom : QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setMovement(QListView::Static);
    list_->viewport()->setAcceptDrops(acceptDrops_);
    if (view_ == kIconView)
        list_->setGridSize(QSize(76, 60));
    else
        list_->setGridSize(QSize());
    // Every icon takes a cell of the grid: the layout need not measure each row's text.
    list_->setUniformItemSizes(view_ == kIconView);
}

// Any value of `which` other than kNormalImages sets the small list. Rows keep their image index,
// so a list set after the rows were inserted still gives them their pictures.
void CListCtrl::SetImageList(CImageList* images, int which) {
    (which == kNormalImages ? normalImages_ : smallImages_) = images;
    RefreshIcons();
}

void CListCtrl::RefreshIcons() {
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStandardItem* item = model_->item(row, 0);
        if (item->data(kItemLateRole).toBool())
            item->setIcon(LatePlaceholder());
        else
            SetItemIcon(row, item->data(kItemImageRole).toInt());
    }
}

// Puts the picture from each list into one icon, from which the view takes the size that suits its
// icon size. An index outside a list adds nothing, so -1 yields an empty icon.
void CListCtrl::SetItemIcon(int row, int image) const {
    QIcon icon;
    for (CImageList* images : {normalImages_, smallImages_})
        if (images && image >= 0 && image < images->GetImageCount())
            icon.addPixmap(QPixmap::fromImage(images->GetImage(image)));
    model_->item(row, 0)->setIcon(icon);
}

QIcon CListCtrl::LatePlaceholder() const {
    QIcon icon;
    for (CImageList* images : {normalImages_, smallImages_}) {
        if (!images)
            continue;
        QPixmap empty(images->GetImageSize(), images->GetImageSize());
        empty.fill(Qt::transparent);
        icon.addPixmap(empty);
    }
    return icon;
}

void CListCtrl::SetLateImageSource(std::function<int(int row)> source) {
    lateImages_ = std::move(source);
}

// Fetches the image once per late row; rows that are absent or already resolved are left alone.
// The source gets the row's present number, not the one it was inserted at, so it must follow
// insertions and deletions. Without a source the row ends with image -1.
void CListCtrl::ResolveLateImage(int row) const {
    QStandardItem* item = row >= 0 ? model_->item(row, 0) : nullptr;
    if (!item || !item->data(kItemLateRole).toBool())
        return;
    // The flag and count change before the source is called, so a call that comes back to this row
    // finds it resolved and does not ask again.
    item->setData(false, kItemLateRole);
    --lateRows_;
    const int image = lateImages_ ? lateImages_(row) : -1;
    item->setData(image, kItemImageRole);
    SetItemIcon(row, image);
}

// Tests each late row's cell against the whole viewport, and stops as soon as no late rows remain.
// Rows scrolled out of sight stay late until a later paint.
void CListCtrl::ResolveShownImages(QAbstractItemView* view) const {
    const QRect shown = view->viewport()->rect();
    for (int row = 0; row < model_->rowCount() && lateRows_ > 0; ++row) {
        if (model_->item(row, 0)->data(kItemLateRole).toBool() &&
            view->visualRect(model_->index(row, 0)).intersects(shown))
            ResolveLateImage(row);
    }
}

int CListCtrl::InsertItem(int row, const std::string& text, int image) {
    // Out-of-range rows are moved to the nearest end: with 3 rows, 10 becomes 3 and -5 becomes 0.
    // The return value is the row actually used.
    row = std::clamp(row, 0, model_->rowCount());
    auto* item = new QStandardItem(QString::fromStdString(text));
    const bool late = image == kLateImage;
    // The roles are filled in before the item enters the model, so anything reacting to the
    // insertion finds them set.
    item->setData(late ? -1 : image, kItemImageRole);
    item->setData(late, kItemLateRole);
    item->setData(QVariant::fromValue<qulonglong>(0), kItemDataRole);
    item->setEditable(false);
    model_->insertRow(row, item);
    if (late) {
        ++lateRows_;
        // The rows of the icon view all take the first row's size: a late row stands in with an
        // empty picture of its image's size, or the rows would be laid out as text alone and
        // their pictures cut when they come.
        item->setIcon(LatePlaceholder());
    } else {
        SetItemIcon(row, image);
    }
    // Inserting into an empty model can create its first column, so the hidden columns are worked
    // out again.
    if (view_ == kReportView)
        ApplyView();
    return row;
}

bool CListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= model_->rowCount())
        return false;
    // The flag must be read while the item exists; otherwise the count would stay above zero and
    // each paint would search for late rows in vain.
    if (model_->item(row, 0)->data(kItemLateRole).toBool())
        --lateRows_;
    model_->removeRow(row);
    return true;
}

int CListCtrl::GetItemCount() const {
    return model_->rowCount();
}

void CListCtrl::SetItemText(int row, int column, const std::string& text) {
    if (row < 0 || row >= model_->rowCount() || column < 0)
        return;
    if (QStandardItem* item = model_->item(row, column)) {
        item->setText(QString::fromStdString(text));
        return;
    }
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setEditable(false);
    // Setting a cell past the last model column widens the model. With one heading, text for
    // column 2 makes three model columns, and ApplyView hides columns 1 and 2. In the other views
    // this waits for SetView.
    model_->setItem(row, column, item);
    if (view_ == kReportView)
        ApplyView();
}

std::string CListCtrl::GetItemText(int row, int column) const {
    QStandardItem* item = row >= 0 && column >= 0 ? model_->item(row, column) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

// Although const, this resolves a late row first, so asking for the image of every row fetches
// them all. An absent row gives -1.
int CListCtrl::GetItemImage(int row) const {
    ResolveLateImage(row);
    QStandardItem* item = row >= 0 ? model_->item(row, 0) : nullptr;
    return item ? item->data(kItemImageRole).toInt() : -1;
}

void CListCtrl::SetItemData(int row, std::uintptr_t data) {
    if (QStandardItem* item = row >= 0 ? model_->item(row, 0) : nullptr)
        item->setData(QVariant::fromValue<qulonglong>(data), kItemDataRole);
}

std::uintptr_t CListCtrl::GetItemData(int row) const {
    QStandardItem* item = row >= 0 ? model_->item(row, 0) : nullptr;
    return item ? static_cast<std::uintptr_t>(item->data(kItemDataRole).toULongLong()) : 0;
}

void CListCtrl::SelectAndFocus(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    QItemSelectionModel* selection = list_->selectionModel();
    const QModelIndex index = model_->index(row, 0);
    // The flag extends the selection across the row's columns, which isRowSelected in IsSelected
    // requires.
    const auto rows = QItemSelectionModel::Rows;
    // The selection model does not enforce the view's selection mode by itself, so single
    // selection has to clear the previous row here.
    if (list_->selectionMode() == QAbstractItemView::SingleSelection)
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | rows);
    else
        selection->setCurrentIndex(index, QItemSelectionModel::Select | rows);
}

bool CListCtrl::IsSelected(int row) const {
    return row >= 0 && row < model_->rowCount() &&
           list_->selectionModel()->isRowSelected(row, QModelIndex());
}

int CListCtrl::GetFocusedItem() const {
    const QModelIndex current = list_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Passing each result back in walks the selection: with rows 1 and 4 selected, -1 gives 1, 1 gives
// 4 and 4 gives -1.
int CListCtrl::GetNextSelectedItem(int after) const {
    for (int row = std::max(0, after + 1); row < model_->rowCount(); ++row)
        if (IsSelected(row))
            return row;
    return -1;
}

QAbstractItemView* CListCtrl::ItemView() const {
    return view_ == kReportView ? static_cast<QAbstractItemView*>(report_)
                                : static_cast<QAbstractItemView*>(list_);
}

int CListCtrl::HitTest(QPoint point) const {
    QAbstractItemView* view = ItemView();
    // Views answer in viewport coordinates, which differ from the control's, for example by the
    // height of the report's header.
    const QModelIndex index = view->indexAt(view->viewport()->mapFrom(this, point));
    return index.isValid() ? index.row() : -1;
}

QRect CListCtrl::GetItemRect(int row) const {
    QAbstractItemView* view = ItemView();
    QRect rect = view->visualRect(model_->index(row, 0));
    // visualRect covers only the cell of column 0; the report's row is taken to reach the
    // viewport's right edge.
    if (view_ == kReportView)
        rect.setRight(view->viewport()->width() - 1);
    return rect.translated(view->viewport()->mapTo(this, QPoint(0, 0)));
}

QImage CListCtrl::CreateDragImage(int row, QPoint& origin) const {
    ResolveLateImage(row);
    const QRect rect = GetItemRect(row);
    origin = rect.topLeft();
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(0);
    QStandardItem* item = model_->item(row, 0);
    if (!item)
        return image;
    QPainter painter(&image);
    const QSize iconSize = ItemView()->iconSize();
    const QPixmap pixmap = item->icon().pixmap(iconSize);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // In a rectangle 76 wide, a 32 pixel icon starts at x 22 and y 2, with the text centred below
    // from y 36. In the other modes a 16 pixel icon in a row 20 high starts at x 2 and y 2, with
    // the text from x 21.
    if (view_ == kIconView) {
        painter.drawPixmap((rect.width() - iconSize.width()) / 2, 2, pixmap);
        painter.drawText(
            QRect(0, iconSize.height() + 4, rect.width(), rect.height() - iconSize.height() - 4),
            Qt::AlignHCenter | Qt::AlignTop, item->text());
    } else {
        painter.drawPixmap(2, (rect.height() - iconSize.height()) / 2, pixmap);
        painter.drawText(QRect(iconSize.width() + 5, 0, rect.width(), rect.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, item->text());
    }
    return image;
}

int CListCtrl::InsertColumn(int column, const std::string& heading, int width) {
    // Positions are limited to the existing columns or the one just after the last; the position
    // used is returned.
    column = std::clamp(column, 0, GetColumnCount());
    headings_.insert(headings_.begin() + column, heading);
    // The model must have the column before its heading is set, since a heading for a section
    // outside the model is refused.
    if (model_->columnCount() < GetColumnCount())
        model_->setColumnCount(GetColumnCount());
    for (int index = 0; index < GetColumnCount(); ++index)
        model_->setHeaderData(index, Qt::Horizontal,
                              QString::fromStdString(headings_[std::size_t(index)]));
    ApplyView();
    report_->header()->resizeSection(column, width);
    return column;
}

bool CListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount())
        return false;
    headings_.erase(headings_.begin() + column);
    // The loop covers the model's columns, not just the headings, because the model does not
    // shrink. With 3 headings reduced to 2, column 2 gets a blank heading, and in the report
    // ApplyView hides it.
    for (int index = 0; index < model_->columnCount(); ++index)
        model_->setHeaderData(index, Qt::Horizontal,
                              index < GetColumnCount()
                                  ? QString::fromStdString(headings_[std::size_t(index)])
                                  : QString());
    ApplyView();
    return true;
}

std::string CListCtrl::GetColumnHeading(int column) const {
    return column >= 0 && column < GetColumnCount() ? headings_[std::size_t(column)]
                                                    : std::string();
}

int CListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? report_->header()->sectionSize(column) : 0;
}

bool CListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount())
        return false;
    report_->header()->resizeSection(column, width);
    return true;
}

// The default handlers consume nothing, so input goes on to the views. OnBeginDrag has no result:
// the move that starts a drag is consumed whatever it does.
bool CListCtrl::OnMouseEvent(QMouseEvent&, QPoint) {
    return false;
}

bool CListCtrl::PreTranslateKey(QKeyEvent&) {
    return false;
}

void CListCtrl::OnBeginDrag(int, QPoint) {}

bool CListCtrl::OnDropEvent(QEvent&) {
    return false;
}

bool CListCtrl::eventFilter(QObject* watched, QEvent* event) {
    const bool viewport = watched == list_->viewport() || watched == report_->viewport();
    switch (event->type()) {
    case QEvent::Paint:
        // Images are fetched just before the view paints, and the event then continues to the
        // view. The count keeps paints cheap once no row is late.
        if (viewport && lateRows_ > 0)
            ResolveShownImages(watched == list_->viewport() ? static_cast<QAbstractItemView*>(list_)
                                                            : report_);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (!viewport)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point =
            static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        // A press consumed here is not recorded below, so it cannot start a drag.
        if (OnMouseEvent(*mouse, point))
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            // Only a left press on a row arms a drag; empty space or another button gives -1. The
            // press still reaches the view, which handles the selection.
            pressRow_ = mouse->button() == Qt::LeftButton ? HitTest(point) : -1;
            pressPoint_ = point;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressRow_ = -1;
        } else if (event->type() == QEvent::MouseMove && pressRow_ >= 0 &&
                   (mouse->buttons() & Qt::LeftButton) &&
                   (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            const int row = pressRow_;
            // Disarmed before the call, so one press starts at most one drag even if further moves
            // arrive while OnBeginDrag runs.
            pressRow_ = -1;
            OnBeginDrag(row, pressPoint_);
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // Only keys arriving at the view are offered, so a key event seen at the viewport is not
        // handed over a second time.
        if (!viewport && PreTranslateKey(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (viewport && OnDropEvent(*event))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
