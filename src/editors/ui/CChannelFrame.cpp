// The channel window's frame and the pane that places the graph between its rulers.
#include "editors/ui/CChannelFrame.h"

#include "editors/ui/CChannelItemList.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/CRulerWnd.h"

#include <QPointer>
#include <QResizeEvent>
#include <QSplitter>

namespace {

constexpr int kItemListWidth = 130;
constexpr int kItemListHeight = 50;

// The splitter gives this pane its whole area; the view keeps the lower right and hands the
// strips above and to the left to its rulers.
class ChannelGraphPane : public QWidget {
public:
    ChannelGraphPane(CChannelView& view, QWidget* viewWindow)
        : view_(view), viewWindow_(viewWindow) {
        viewWindow->setParent(this);
        view.FrameRuler().setParent(this);
        view.ValueRuler().setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A closed window's frame lives on until the event loop deletes it, and the MDI area
        // may still lay it out when another window opens: its view has gone with its window.
        if (viewWindow_)
            view_.PlaceInPane(event->size().width(), event->size().height());
    }

private:
    CChannelView& view_;
    QPointer<QWidget> viewWindow_;
};

} // namespace

CChannelFrame::CChannelFrame(CChannelDoc& document, CChannelView& view)
    : document_(document), view_(view) {}

QWidget* CChannelFrame::MakeClient(QWidget* viewWindow) {
    splitter_ = new QSplitter(Qt::Horizontal);
    itemList_ = new CChannelItemList(document_, splitter_);
    itemList_->resize(kItemListWidth, kItemListHeight);
    auto* pane = new ChannelGraphPane(view_, viewWindow);
    splitter_->addWidget(itemList_);
    splitter_->addWidget(pane);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({kItemListWidth, 0});
    viewWindow->show();
    view_.FrameRuler().show();
    view_.ValueRuler().show();
    return splitter_;
}
