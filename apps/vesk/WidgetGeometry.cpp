// The geometry of the visible widgets, found by walking every top-level window: the kinds a user
// clicks are named by what the user reads on them (a menu's text, a tree item's path) or by the
// ids the program gives them (a command, a control), never by their place in the widget tree.
#include "WidgetGeometry.h"

#include "ViewTitle.h"

#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "editors/ChannelGraph.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelGroupObject.h"
#include "framework/CControlBar.h"
#include "framework/CDialog.h"
#include "framework/CMenu.h"
#include "framework/CStatusBar.h"
#include "framework/ViewWindow.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskView.h"
#include "shell/core/Manipulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace {

// A text on one line: mnemonics and a menu item's shortcut left out.
QString Plain(QString text) {
    // Menu texts carry their shortcut after a tab, and a tab also parts the columns of a report
    // line, so only what precedes the first one is kept.
    text = text.section(QLatin1Char('\t'), 0, 0);
    // A doubled ampersand stands for a real one, so it is parked as \x01 while the single mnemonic
    // marks are removed, then put back: "Cut && &Paste" becomes "Cut & Paste". Removing the marks
    // first would lose the real one as well.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Gathers the report as text, one line per Add: kind, key, rectangle as x, y, width and height,
// flags and text, parted by tabs. Key and text go through Plain, which keeps each entry on one
// line with its columns intact; kind and flags are written as given.
class GeometryLines {
public:
    void Add(const char* kind, const QString& key, const QRect& screen, const QString& flags,
             const QString& text = {}) {
        text_ += QStringLiteral("%1\t%2\t%3 %4 %5 %6\t%7\t%8\n")
                     .arg(QLatin1String(kind), Plain(key))
                     .arg(screen.x())
                     .arg(screen.y())
                     .arg(screen.width())
                     .arg(screen.height())
                     .arg(flags, Plain(text));
    }
    // Takes a rectangle in the coordinates of `widget` and maps only its corner to the screen, the
    // size staying as it is. The widget passed must be the one `local` is measured in, which for
    // trees and lists is the viewport.
    void Add(const char* kind, const QString& key, const QWidget& widget, const QRect& local,
             const QString& flags, const QString& text = {}) {
        Add(kind, key, QRect(widget.mapToGlobal(local.topLeft()), local.size()), flags, text);
    }
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// The letters come in the fixed order e, c, a, s, f, so enabled and active gives "ea"; with none
// set the result is "-", which keeps the column filled. What `checked` means depends on the
// caller: a tick on an action, a maximized frame, a floating bar.
QString Flags(bool enabled, bool checked = false, bool active = false, bool selected = false,
              bool focused = false) {
    QString flags;
    if (enabled)
        flags += QLatin1Char('e');
    if (checked)
        flags += QLatin1Char('c');
    if (active)
        flags += QLatin1Char('a');
    if (selected)
        flags += QLatin1Char('s');
    if (focused)
        flags += QLatin1Char('f');
    return flags.isEmpty() ? QStringLiteral("-") : flags;
}

QString WidgetFlags(const QWidget& widget) {
    return Flags(widget.isEnabled(), false, false, false, widget.hasFocus());
}

QString ActionFlags(const QAction& action) {
    return Flags(action.isEnabled(), action.isChecked());
}

// Joins the texts of column 0 from the top item down, so an item "Hand" below "Arm" gives
// "Arm/Hand".
QString ItemPath(const QTreeWidgetItem* item) {
    QString path = item->text(0);
    for (item = item->parent(); item; item = item->parent())
        path = item->text(0) + QLatin1Char('/') + path;
    return path;
}

// Writes an item only if its row touches the viewport, yet goes on to its children either way,
// because an expanded parent scrolled off the top can have children in sight. The children of a
// collapsed item are left out.
void AddTreeItems(GeometryLines& lines, const QTreeWidget& tree, QTreeWidgetItem* item) {
    const QRect shown = tree.visualItemRect(item);
    if (!shown.isEmpty() && shown.intersects(tree.viewport()->rect()))
        lines.Add("tree", ItemPath(item), *tree.viewport(), shown,
                  Flags(true, false, tree.currentItem() == item, item->isSelected()));
    if (!item->isExpanded())
        return;
    for (int i = 0; i < item->childCount(); ++i)
        AddTreeItems(lines, tree, item->child(i));
}

// The text a control shows, or holds for the user to change.
QString ControlText(const QWidget& control) {
    // The first matching class decides; a control of another kind has an empty text.
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo->currentText();
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    return {};
}

// The handles of the view's manipulators where they lie in the window, each keyed by the view's
// title and its index: "handle\t<title>#<index>\t...\t<flags, p when passive>\t<part> <mode>".
void AddHandles(GeometryLines& lines, const QString& title, ViewWindow& window) {
    auto* view = dynamic_cast<CVeskView*>(&window.View());
    if (!view || !view->renderInfo)
        return;
    for (Manipulator* manipulator = view->HeadManipulator(); manipulator;
         manipulator = manipulator->next) {
        // The index restarts at 0 for each manipulator and also counts the handles skipped below,
        // so a handle keeps its index when an earlier one cannot be projected.
        for (std::size_t i = 0; i < manipulator->handles.size(); ++i) {
            const HitBox& handle = manipulator->handles[i];
            Vec3 at;
            if (!handle.owner ||
                !ProjectHandlePoint(*view->renderInfo, manipulator->GetHandleMatrix(),
                                    handle.position, at))
                continue;
            const QPoint centre(static_cast<int>(at.x), static_cast<int>(at.y));
            // A square of 5 by 5 pixels about the handle: a centre at 100, 50 gives the corner 98,
            // 48, and the middle of the rectangle is again the handle.
            lines.Add("handle", title + QLatin1Char('#') + QString::number(i), window,
                      QRect(centre - QPoint(2, 2), QSize(5, 5)),
                      handle.IsPassive() ? QStringLiteral("p") : QStringLiteral("e"),
                      QStringLiteral("%1 %2").arg(handle.part).arg(manipulator->GetMode()));
        }
    }
}

// The keys of the items a channel view lists where they lie in the window, keyed by the view's
// title, the item's row among the listed items and the key's index:
// "key\t<title>#<row>#<index>\t...\t<flags, s when in the selected group>\t<frame> <value>".
void AddChannelKeys(GeometryLines& lines, const QString& title, ViewWindow& window) {
    // Any view that is not a channel view with a document leaves here, so AddWidget can call this
    // for every view window.
    auto* view = dynamic_cast<CChannelView*>(&window.View());
    CChannelDoc* document = view ? view->GetChannelDocument() : nullptr;
    if (!document || !view->renderInfo)
        return;
    const std::vector<ChannelKey*> noKeys;
    // Without a current group the search below runs over an empty list and no key gets the "s"
    // flag.
    const std::vector<ChannelKey*>& grouped =
        document->currentGroup ? document->currentGroup->members.Keys() : noKeys;
    int row = 0;
    for (ChannelItem* item : document->ListedItems()) {
        // The row advances for an item without keys too, so it stays the item's place in
        // ListedItems().
        const QString prefix = title + QStringLiteral("#%1#").arg(row++);
        int index = 0;
        for (ChannelKey* key = item->firstKey; key; key = key->next, ++index) {
            // The key's frame and value are turned into window pixels through the graph area, the
            // same coordinates AddHandles uses. No test is made here whether the point lies inside
            // the window.
            const QPoint centre(
                static_cast<int>(GraphWindowX(*view->renderInfo, view->GraphArea(), key->frame)),
                static_cast<int>(GraphWindowY(*view->renderInfo, view->GraphArea(), key->value)));
            const bool selected = std::find(grouped.begin(), grouped.end(), key) != grouped.end();
            lines.Add("key", prefix + QString::number(index), window,
                      QRect(centre - QPoint(2, 2), QSize(5, 5)),
                      Flags(true, false, false, selected),
                      QStringLiteral("%1 %2").arg(key->Frame()).arg(key->value));
        }
    }
}

// Works in three steps: a first chain writes what the widget's class shows, a second one writes it
// as a button or control, and then its children are walked. The chains are independent, so a list
// with a control id gives its "list" lines and a "control" line. An invisible widget ends the walk
// for everything below it.
void AddWidget(GeometryLines& lines, QWidget& widget, const std::map<QWidget*, int>& controlIds) {
    if (!widget.isVisible())
        return;
    const QRect whole = widget.rect();
    if (auto* bar = qobject_cast<QMenuBar*>(&widget)) {
        for (QAction* action : bar->actions())
            if (action->isVisible() && !action->isSeparator())
                lines.Add("menubar", action->text(), widget, bar->actionGeometry(action),
                          ActionFlags(*action));
    } else if (auto* menu = qobject_cast<QMenu*>(&widget)) {
        // The text column holds the command id of the action, so an item can be found by what the
        // user reads or by what it runs.
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                lines.Add("menu", action->text(), widget, menu->actionGeometry(action),
                          ActionFlags(*action), QString::number(CMenu::CommandOf(action)));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&widget)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            AddTreeItems(lines, *tree, tree->topLevelItem(i));
    } else if (auto* list = qobject_cast<QListView*>(&widget); list && list->model()) {
        const QAbstractItemModel& model = *list->model();
        // Only column 0 of the rows directly below the list's root index is read, and a row
        // scrolled out of the viewport is left out, as with trees.
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model.index(row, 0, list->rootIndex());
            const QRect shown = list->visualRect(index);
            if (!shown.isEmpty() && shown.intersects(list->viewport()->rect()))
                lines.Add(
                    "list", model.data(index).toString(), *list->viewport(), shown,
                    Flags(true, model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked,
                          list->currentIndex() == index,
                          list->selectionModel() && list->selectionModel()->isSelected(index)));
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            lines.Add("tab", tabs->tabText(i), widget, tabs->tabRect(i),
                      Flags(tabs->isTabEnabled(i), false, tabs->currentIndex() == i));
    } else if (auto* view = dynamic_cast<ViewWindow*>(&widget)) {
        const QMdiSubWindow* frame = FrameAround(*view);
        const QString title = ViewTitle(*view);
        // The "a" flag needs the frame to be in the active window and to be its area's active
        // subwindow. A view without a frame never has it, but can still have "f" when it holds the
        // keyboard focus.
        lines.Add("view", title, widget, whole,
                  Flags(true, false,
                        frame && frame->isActiveWindow() && frame->mdiArea() &&
                            frame->mdiArea()->activeSubWindow() == frame,
                        false, view->hasFocus()));
        // Both take the title of the "view" line just written, so the keys of handles and channel
        // keys begin with the name of their view.
        AddHandles(lines, title, *view);
        AddChannelKeys(lines, title, *view);
    } else if (auto* frame = qobject_cast<QMdiSubWindow*>(&widget)) {
        // Here the "c" flag tells that the frame is maximized. The view inside has its own line,
        // written when the walk reaches it among the frame's children.
        lines.Add("subwindow", frame->windowTitle(), widget, whole,
                  Flags(true, frame->isMaximized(),
                        frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame));
    } else if (auto* bar = dynamic_cast<CControlBar*>(&widget)) {
        // A docking bar by its id: its caption follows what it shows when it floats.
        lines.Add("bar", QString::number(bar->GetDlgCtrlID()), widget, whole,
                  Flags(true, bar->isFloating()), bar->windowTitle());
    } else if (auto* status = dynamic_cast<CStatusBar*>(&widget)) {
        // Panes are keyed by their index from 0, since their text changes as the program runs.
        for (int i = 0; i < status->GetPaneCount(); ++i)
            lines.Add("status", QString::number(i), widget, status->GetItemRect(i),
                      QStringLiteral("e"), QString::fromStdString(status->GetPaneText(i)));
    }
    // A new `if`, not a further branch of the chain above, so it is tried for widgets that chain
    // has already handled. Within it the order matters: a tool button with a default action goes
    // by its command, then come the ids of dialogs, then those of bars, and only a button with
    // none of these is keyed by its caption.
    if (auto* button = qobject_cast<QToolButton*>(&widget); button && button->defaultAction()) {
        const QAction& action = *button->defaultAction();
        // Bars keep a button's command as its action's data, menus as a property.
        const int command =
            CMenu::CommandOf(&action) ? CMenu::CommandOf(&action) : action.data().toInt();
        // A command of 0 means neither place holds one, and the action's text becomes the key
        // instead.
        lines.Add("button", command ? QString::number(command) : action.text(), widget, whole,
                  ActionFlags(action), action.toolTip());
    } else if (const auto id = controlIds.find(&widget); id != controlIds.end()) {
        lines.Add("control", QString::number(id->second), widget, whole, WidgetFlags(widget),
                  ControlText(widget));
    } else if (const int barControl = CControlBar::GetControlId(&widget); barControl != 0) {
        lines.Add("control", QString::number(barControl), widget, whole, WidgetFlags(widget),
                  ControlText(widget));
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        lines.Add("button", button->text(), widget, whole,
                  Flags(button->isEnabled(), button->isChecked()), button->toolTip());
    }
    // A child that is a window of its own, such as a dialog owned by the main window, is among the
    // top-level widgets that WidgetGeometry walks; following it here as well would write it twice.
    for (QObject* child : widget.children())
        if (auto* childWidget = qobject_cast<QWidget*>(child);
            childWidget && !childWidget->isWindow())
            AddWidget(lines, *childWidget, controlIds);
}

} // namespace

// Runs in two passes: the first collects the control ids of all dialogs, the second walks the
// visible top-level windows and looks those ids up. The map holds plain pointers to live widgets
// and serves this one call only.
QString WidgetGeometry() {
    // Dialog controls know their ids only through their dialog.
    std::map<QWidget*, int> controlIds;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = dynamic_cast<CDialog*>(widget))
            for (const auto& [id, control] : dialog->Controls())
                controlIds[control] = id;
    GeometryLines lines;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // An open menu gets no "window" line, but AddWidget below still writes its items. Here
        // frameGeometry() is already in screen coordinates and includes the title bar, so the
        // rectangle goes in unmapped.
        if (!qobject_cast<QMenu*>(window))
            lines.Add("window", window->windowTitle(), window->frameGeometry(),
                      Flags(window->isEnabled(), false, window->isActiveWindow()));
        // Comes in addition to the "window" line, and its flags column is empty rather than "-".
        // The buttons of the box follow from the walk below.
        if (const auto* box = qobject_cast<QMessageBox*>(window))
            lines.Add("message", box->text(), window->frameGeometry(), QString());
        // The tip shown where the mouse rests, by its text.
        if (const auto* tip = qobject_cast<QLabel*>(window);
            tip && window->windowType() == Qt::ToolTip)
            lines.Add("tooltip", tip->text(), window->frameGeometry(), QString());
        AddWidget(lines, *window, controlIds);
    }
    return lines.Text();
}
