// The Frame bar, its scrub bar and its frame-number edit.
#include "shell/frame/CFrameBar.h"

#include "framework/CControlBar.h"
#include "framework/CDialog.h"
#include "framework/CommandPrompt.h"
#include "framework/CommandTarget.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/BarBitmaps.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kEditWidth = 44;
constexpr int kScrubWidth = 300;
constexpr int kControlHeight = 22;
// A page or line step of the scrub bar, in frames.
constexpr int kPageFrames = 10;

} // namespace

CVeskScrub::CVeskScrub(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setSingleStep(1);
}

void CVeskScrub::SetFrameRange(int first, int last) {
    const int pixels = width();
    double ratio = pixels > 0 ? 50.0 / pixels : 0.2;
    if (ratio > 0.2)
        ratio = 0.2;
    const int page = static_cast<int>((last - first) * ratio);
    setRange(first, last);
    setPageStep(page);
}

CFrameBar::CFrameBar(CControlBar& dock)
    : CVeskToolBar(kBarFrame, dock.windowTitle().toStdString(), &dock), dock_(dock) {
    // The dock bar carries the id's name in saved layouts.
    setObjectName(QStringLiteral("FrameBarButtons"));
}

CFrameBar* CFrameBar::CreateBar(CControlBar& dock, int toolTipsSetting) {
    auto* bar = new CFrameBar(dock);
    bar->SetToolTipsEnabled(toolTipsSetting == 1);
    bar->SetBitmap(ToolBarBitmap(181), kButtonImageWidth);
    bar->setMovable(false);

    bar->edit_ = new CVeskEdit(bar);
    bar->edit_->setFixedSize(kEditWidth, kControlHeight);
    CControlBar::SetControlId(bar->edit_, kCommandFrameNumber);
    bar->edit_->onFocusLost = [] {
        if (CMainFrame* frame = GetMainFrame())
            frame->SendNotify(kCommandFrameNumber, kNotifyKillFocus);
    };
    bar->scrub_ = new CVeskScrub(bar);
    bar->scrub_->setFixedSize(kScrubWidth, kControlHeight);
    CControlBar::SetControlId(bar->scrub_, kCommandFrameScrubber);
    bar->scrub_->SetFrameRange(1, 30);
    bar->scrub_->setValue(1);
    connect(bar->scrub_, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
        if (const int code = ScrollCodeOfSliderAction(action); code >= 0)
            bar->OnScrub(code, bar->scrub_->sliderPosition());
    });
    connect(bar->scrub_, &QAbstractSlider::sliderReleased, bar,
            [bar] { bar->OnScrub(kScrollEnd, bar->scrub_->sliderPosition()); });
    // Like the buttons, the two controls say in the status bar what they do while the pointer is
    // over them.
    if (bar->ToolTipsEnabled()) {
        bar->edit_->setStatusTip(QString::fromStdString(CommandPromptText(kCommandFrameNumber)));
        bar->scrub_->setStatusTip(QString::fromStdString(CommandPromptText(kCommandFrameScrubber)));
    }

    const auto check = [](int image, int command) {
        return ToolButtonInfo{image, command, ButtonStyle::Check, true};
    };
    const auto push = [](int image, int command) {
        return ToolButtonInfo{image, command, ButtonStyle::Push, true};
    };
    const auto separator = [bar] { bar->addSeparator(); };
    bar->AddButton(check(0, kCommandKeyTranslate));
    bar->AddButton(check(1, kCommandKeyScale));
    bar->AddButton(check(2, kCommandKeyRotate));
    bar->AddButton(check(3, kCommandKeyMuscle));
    separator();
    bar->AddButton(check(4, kCommandKeyBone));
    bar->AddButton(check(5, kCommandKeyBranch));
    bar->AddButton(check(6, kCommandKeyModel));
    bar->AddButton(check(7, kCommandKeyScene));
    separator();
    bar->AddButton(push(8, kCommandMakeKeyframe));
    separator();
    bar->addWidget(bar->scrub_); // button 12, the scrubber's place
    separator();
    bar->AddButton(push(10, kCommandPreviousKeyframe));
    bar->AddButton(push(11, kCommandPreviousFrame));
    separator();
    bar->editPlace_ = bar->addWidget(bar->edit_); // button 17
    separator();
    bar->AddButton(push(13, kCommandNextFrame));
    bar->AddButton(push(14, kCommandNextKeyframe));

    dock.setWidget(bar);
    dock.installEventFilter(bar);
    connect(&dock, &QDockWidget::topLevelChanged, bar, [bar] { bar->FitLayoutToDock(); });
    bar->ExpandLayout();
    return bar;
}

float CFrameBar::GetFrame() const {
    return static_cast<float>(ParseItemNumber(edit_->text().toStdString()));
}

void CFrameBar::SetFrame(int frame) {
    frameText_ = QString::number(frame);
    if (!EditHasFocus) {
        edit_->setText(frameText_);
        edit_->repaint();
    }
    if (!(scrubTracking & kScrubTracking))
        scrub_->setValue(frame);
    FillPanelAtTime();
    // A document shows its new time here before its views evaluate the scene there, and a
    // placed object's page shows the values that evaluation leaves: once the change that
    // brought the time is handled, the panel is filled again.
    if (!panelRefillQueued_) {
        panelRefillQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            panelRefillQueued_ = false;
            FillPanelAtTime();
        });
    }
}

void CFrameBar::FillPanelAtTime() {
    if (CMainFrame* main = GetMainFrame())
        if (VeskBaseObject* object = main->PropertyPanel().Dialog().objectShown)
            object->FillPropertyPanel(-1);
}

void CFrameBar::FollowCommands(const CommandUpdate& number, const CommandUpdate& scrub) {
    scrub_->setEnabled(scrub.enabled);
    if (!number.enabled) {
        edit_->setEnabled(false);
        if (number.hasText)
            edit_->setText(QString::fromStdString(number.text));
    } else if (!edit_->isEnabled()) {
        edit_->setEnabled(true);
        edit_->setText(frameText_);
    }
}

void CFrameBar::OnScrub(int code, int position) {
    const int current = static_cast<int>(GetFrame());
    const int highest = scrub_->maximum();
    int frame = current;
    switch (code) {
    case kScrollLineUp:
        frame = std::max(current - 1, 1);
        break;
    case kScrollLineDown:
        frame = std::min(current + 1, highest);
        break;
    case kScrollPageUp:
        frame = std::max(current - kPageFrames, 1);
        break;
    case kScrollPageDown:
        frame = std::min(current + kPageFrames, highest);
        break;
    case kScrollThumbTrack:
    case kScrollThumbPosition:
        scrubTracking |= kScrubTracking;
        frame = position;
        break;
    case kScrollTop:
        frame = 1;
        break;
    case kScrollBottom:
        frame = highest;
        break;
    case kScrollEnd:
        scrubTracking &= ~kScrubTracking;
        break;
    default:
        break;
    }
    CVeskView* view = ActiveVeskView();
    auto* document = view ? dynamic_cast<CVeskDoc*>(view->GetDocument()) : nullptr;
    if (document) {
        document->SetTime(static_cast<float>(frame));
        document->RedrawViews();
    } else {
        SetFrame(frame);
    }
    // The toolkit would put the thumb where its own step lands; it stays where the time is.
    if (!(scrubTracking & kScrubTracking))
        scrub_->setSliderPosition(scrub_->value());
}

void CFrameBar::ExpandLayout() {
    compact = 0;
    setOrientation(Qt::Horizontal);
    editPlace_->setVisible(true);
    edit_->show(); // at once, not at the bar's next layout
    FitSizePolicyToDock();
}

void CFrameBar::CompactLayout() {
    compact = 1;
    setOrientation(Qt::Vertical);
    editPlace_->setVisible(false);
    edit_->hide();
    FitSizePolicyToDock();
}

void CFrameBar::FitSizePolicyToDock() {
    // A floating bar may be dragged taller than wide; a docked one keeps its row.
    setSizePolicy(QSizePolicy::Preferred,
                  dock_.isFloating() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

void CFrameBar::FitLayoutToDock() {
    FitSizePolicyToDock();
    const bool tall = dock_.isFloating() && dock_.height() > dock_.width();
    if (tall && !compact)
        CompactLayout();
    else if (!tall && compact)
        ExpandLayout();
    // A floating row narrower than its controls would drop the edit and the scrub bar, which its
    // overflow button does not offer: the row keeps its width. Dragged taller than wide, the bar
    // stacks its buttons instead.
    const int row =
        dock_.isFloating() && !compact ? sizeHint().width() + dock_.width() - width() : 0;
    if (dock_.minimumWidth() != row)
        dock_.setMinimumWidth(row);
}

bool CFrameBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &dock_ && event->type() == QEvent::Resize)
        FitLayoutToDock();
    return CVeskToolBar::eventFilter(watched, event);
}
