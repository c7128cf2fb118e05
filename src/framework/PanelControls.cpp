// The tab control and the animation control.
#include "framework/PanelControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QWheelEvent>

namespace {

// Two dialog controls built on Qt widgets. A press on a tab passes through the owner's veto before
// the tab bar sees it, and the bar's change signal then reaches the owner unless a flag marks the
// change as made by code. The animation half is a timer that advances a frame number and asks for
// a repaint, which calls the owner's drawing function; a clip must be opened before it can play.
constexpr int kFrameInset = 2;
constexpr int kClipFrameMilliseconds = 100;

} // namespace

// The tabs themselves: a click on another tab asks the control's owner first.
class TabControl::Bar : public QTabBar {
public:
    Bar(TabControl& owner) : QTabBar(&owner), owner_(owner) {
        setFocusPolicy(Qt::NoFocus);
        setDrawBase(false);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const int index = tabAt(event->position().toPoint());
        // A press beside the tabs (index -1) or on the current tab changes nothing, so the owner
        // is not asked. On a refusal the base class never sees the press and the selection stays.
        if (index >= 0 && index != currentIndex() && owner_.onSelChanging &&
            !owner_.onSelChanging()) {
            event->accept();
            return;
        }
        QTabBar::mousePressEvent(event);
    }
    // The wheel would change tabs without asking.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    TabControl& owner_;
};

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new Bar(*this)) {
    connect(bar_, &QTabBar::currentChanged, this, [this] {
        if (!settingByCode_ && onSelChange)
            onSelChange();
    });
}

int TabControl::InsertItem(int index, const QString& text) {
    // The first tab inserted into an empty bar becomes current and emits currentChanged during the
    // call; the flag keeps onSelChange from running for it.
    settingByCode_ = true;
    const int inserted = bar_->insertTab(index, text);
    settingByCode_ = false;
    bar_->resize(bar_->sizeHint().width(), bar_->sizeHint().height());
    return inserted;
}

int TabControl::GetItemCount() const {
    return bar_->count();
}

int TabControl::GetCurSel() const {
    return bar_->currentIndex();
}

void TabControl::SetCurSel(int index) {
    settingByCode_ = true;
    bar_->setCurrentIndex(index);
    settingByCode_ = false;
}

QRect TabControl::DisplayRect() const {
    const int top = bar_->sizeHint().height();
    return QRect(kFrameInset, top + kFrameInset, width() - 2 * kFrameInset,
                 height() - top - 2 * kFrameInset);
}

// The inverse of DisplayRect: with a 24 pixel bar, an area of 196x122 needs a control of 200x150,
// whose DisplayRect is again 196x122 at (2, 26).
QSize TabControl::SizeAroundDisplay(QSize area) const {
    return QSize(area.width() + 2 * kFrameInset,
                 area.height() + bar_->sizeHint().height() + 2 * kFrameInset);
}

void TabControl::resizeEvent(QResizeEvent*) {
    bar_->setGeometry(0, 0, std::min(width(), bar_->sizeHint().width()), bar_->sizeHint().height());
}

void TabControl::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, bar_->sizeHint().height(), width(), height() - bar_->sizeHint().height());
    frame.tabBarSize = bar_->sizeHint();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

AnimationControl::AnimationControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.setInterval(kClipFrameMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Three frames run 0, 1, 2, 0; the test for zero frames avoids a division by zero.
        frame_ = frames_ > 0 ? (frame_ + 1) % frames_ : 0;
        update();
    });
}

void AnimationControl::Open(int frames, FrameDrawer draw) {
    // A negative count becomes 0, which counts as not open. The timer is left as it was, so a clip
    // already playing goes on with the new frames.
    frames_ = frames > 0 ? frames : 0;
    draw_ = std::move(draw);
    frame_ = 0;
    update();
}

void AnimationControl::Close() {
    Stop();
    frames_ = 0;
    draw_ = nullptr;
    update();
}

void AnimationControl::Play() {
    if (frames_ > 0) {
        frame_ = 0;
        timer_.start();
    }
}

void AnimationControl::Stop() {
    timer_.stop();
}

void AnimationControl::paintEvent(QPaintEvent*) {
    // Calling an empty std::function would throw, so a clip without a drawer paints nothing.
    if (frames_ == 0 || !draw_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    draw_(painter, rect(), frame_);
}
