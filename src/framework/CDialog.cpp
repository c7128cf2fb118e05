// Dialogs from templates.
#include "framework/CDialog.h"

#include "foundation/StringMessages.h"
#include "framework/CControlBar.h"
#include "framework/DataExchange.h"
#include "framework/DialogControls.h"
#include "framework/ListBoxControl.h"
#include "framework/MouseEventKeys.h"
#include "framework/PanelControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <vector>

namespace {

// States are numbered 0 clear, 1 checked and 2 indeterminate, while Qt numbers them 0, 2 and 1, so
// a plain cast would swap the last two. Every other number reads as clear.
Qt::CheckState CheckStateOf(int state) {
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The inverse of CheckStateOf, so that a state set through SetItemCheck or CheckDlgButton reads
// back as the same 0, 1 or 2.
int StateOfCheck(Qt::CheckState state) {
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

// The width a control's text can take without being cut: an edit keeps its frame, its margins
// and two pixels on each side clear.
int TextRoomOf(const QWidget& control) {
    const auto* edit = qobject_cast<const QLineEdit*>(&control);
    if (!edit)
        return control.contentsRect().width();
    // The style works out the text area from an option that describes a sunken, framed edit. The
    // frame width has to be 0 for a frameless edit, or the room would come out too small.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // The 4 is the two clear pixels on both sides: contents 100 wide with no text margins leave 96
    // for the text.
    return contents.width() - margins.left() - margins.right() - 4;
}

} // namespace

// Only the template's id is kept here. The controls come into being in Build, through DoModal or
// Create, and until then GetDlgItem finds nothing.
CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), templateId_(templateId) {}

CDialog::~CDialog() {
    // The controls go while the dialog's own members still exist. Left to the base class's
    // destructor, they would be deleted after the maps that eventFilter reads.
    DestroyControls();
}

// Returns -1 when the template is missing, otherwise the result that EndDialog handed to
// QDialog::done. The controls are built and filled before exec shows the dialog.
int CDialog::DoModal() {
    if (!Build())
        return -1;
    setModal(true);
    // True from OnInitDialog asks for the focus to go to the first control; an override that
    // places the focus itself returns false.
    if (OnInitDialog())
        focusNextChild();
    // Opened from a view's mouse event, the dialog's user holds what the devices say.
    const MouseEventKeysScope devices(std::nullopt);
    return exec();
}

// Embeds the dialog as a plain child widget of the parent instead of a window. OnInitDialog's
// result is not used here, so the focus stays where it is.
bool CDialog::Create(QWidget* parent) {
    setParent(parent, Qt::Widget);
    const bool built = Build();
    if (built)
        OnInitDialog();
    // setParent hides a widget, so it has to be shown again. Without a template it is shown too,
    // at the size 0 by 0 that Build gave it.
    show();
    return built;
}

// Makes the controls in template order, which is also the order in which Tab visits them. It may
// run again: the old controls are destroyed first. Sizes come from the dialog's current font, so a
// font has to be set before this call.
bool CDialog::Build() {
    DestroyControls();
    const DialogTemplate* dialog = FindDialogTemplate(templateId_);
    if (!dialog) {
        resize(0, 0);
        return false;
    }
    setWindowTitle(QString::fromStdString(dialog->caption));
    setFixedSize(DialogUnitsToPixelsX(dialog->cx), DialogUnitsToPixelsY(dialog->cy));
    QButtonGroup* radioGroup = nullptr;
    QWidget* previous = nullptr;
    std::vector<QLabel*> mnemonicLabels;
    for (const DialogControl& record : dialog->controls) {
        QWidget* control = MakeControl(record);
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            // Neighbouring radio buttons share a group until one with the Group style starts the
            // next or another kind of control comes between. Radio buttons A (Group), B, C
            // (Group), D give the groups A, B and C, D.
            if (!radioGroup || (record.style & ControlStyle::Group)) {
                // A click checks one radio button of the group and clears the others.
                radioGroup = new QButtonGroup(this);
            }
            radioGroup->addButton(radio);
        } else {
            radioGroup = nullptr;
        }
        // A label's mnemonic moves the focus to the next control that can take it, which shows
        // the "&" as the underline it stands for; labels that share places (one form of a page
        // shown at a time) come in a row before their fields.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->text().contains('&'))
                mnemonicLabels.push_back(label);
        } else if (!qobject_cast<QGroupBox*>(control)) {
            // One control becomes the buddy of every label waiting since the last such control.
            // Group boxes are passed over, and the labels go on waiting.
            for (QLabel* waiting : mnemonicLabels)
                waiting->setBuddy(control);
            mnemonicLabels.clear();
        }
        // An up-down with the AutoBuddy style attaches to the control directly before it in the
        // template, and only when that is an edit.
        if (auto* upDown = dynamic_cast<UpDownControl*>(control))
            if (auto* buddy = qobject_cast<QLineEdit*>(previous);
                buddy && (record.style & ControlStyle::AutoBuddy))
                upDown->SetBuddy(buddy, true);
        // A drop-down list's height in the template is the height of its open list; closed it
        // takes one line, so that the controls below it stay in sight and within reach.
        const int height = record.kind == ControlKind::DropDownList
                               ? control->sizeHint().height()
                               : DialogUnitsToPixelsY(record.cy);
        control->setGeometry(DialogUnitsToPixelsX(record.x), DialogUnitsToPixelsY(record.y),
                             DialogUnitsToPixelsX(record.cx), height);
        control->setEnabled(!(record.style & ControlStyle::Disabled));
        control->setVisible(!(record.style & ControlStyle::Hidden));
        if (record.id > 0)
            controls_.emplace(record.id, control);
        // Every control is entered here, also those with an id of 0 or less that controls_ leaves
        // out, because DestroyControls finds what to delete through this map.
        idOf_[control] = record.id;
        // An id of 0 means none to the control bar's tool tip lookup, so negative template ids are
        // stored as 0.
        CControlBar::SetControlId(control, record.id > 0 ? record.id : 0);
        // Wired after its text, place and state are set, so that building the control sends no
        // notifications.
        WireControl(control, record);
        // A label's mnemonic takes the focus to the field after it.
        if (auto* label = qobject_cast<QLabel*>(previous);
            label && (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)))
            label->setBuddy(control);
        previous = control;
    }
    return true;
}

// Makes the widget for a template record as a child of the dialog; Build places it and WireControl
// connects it. The result is never null, which Build relies on.
QWidget* CDialog::MakeControl(const DialogControl& record) {
    const QString text = QString::fromStdString(record.text);
    switch (record.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(text, this);
        // A static two lines high or more holds a sentence that wraps at its width.
        label->setWordWrap(record.cy >= 16);
        // setAlignment replaces both directions at once, so the vertical centring that a label has
        // by default must be named again.
        if (record.style & ControlStyle::RightAlign)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, this);
        if (record.style & ControlStyle::ReadOnly) {
            edit->setReadOnly(true);
            // A field that only shows a value has the dialog's face, not an edit's, so that no
            // one types into it for nothing.
            QPalette face = edit->palette();
            // An edit paints its background with the Base colour; giving it the Window colour
            // makes it blend into the dialog.
            face.setColor(QPalette::Base, face.color(QPalette::Window));
            edit->setPalette(face);
        }
        if (record.style & ControlStyle::RightAlign)
            edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        // Qt makes push buttons in a dialog auto-default, which lets a focused one take over the
        // default role. keyPressEvent looks for the default button, so the role must stay with the
        // one the template names.
        button->setAutoDefault(false);
        button->setDefault(record.style & ControlStyle::Default);
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, this);
        box->setTristate(record.style & ControlStyle::ThreeState);
        return box;
    }
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, this);
        // The QButtonGroup from Build governs the exclusive choice. Qt's auto-exclusion works
        // among the children of one parent, and here all radio buttons have the dialog as parent,
        // whatever their group.
        radio->setAutoExclusive(false);
        return radio;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, this);
    case ControlKind::DropDownList:
        return new QComboBox(this);
    // Both kinds share one widget class; WireControl marks the check list with a property, and
    // AddString gives its items their boxes.
    case ControlKind::ListBox:
    case ControlKind::CheckListBox:
        return new ListBoxControl(this);
    case ControlKind::UpDown:
        return new UpDownControl(this);
    case ControlKind::ScrollBar:
        return new QScrollBar(record.style & ControlStyle::Vertical ? Qt::Vertical : Qt::Horizontal,
                              this);
    case ControlKind::OwnerDrawButton:
        return new OwnerDrawButton(this);
    case ControlKind::ColorWell:
        return new ColorWellButton(this);
    case ControlKind::Icon: {
        auto* icon = new QLabel(this);
        icon->setFrameShape(QFrame::NoFrame);
        return icon;
    }
    case ControlKind::TabControl:
        return new TabControl(this);
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Animation:
        return new AnimationControl(this);
    }
    // A kind that the switch does not cover gets an empty widget, so it still has a place and an
    // id.
    return new QWidget(this);
}

// Connects a control's signals to the dialog's notifications. The order of the tests matters: an
// owner-drawn button is a QPushButton too, and the general button branch would take it without
// setting its drawing callback. The lambdas copy the id, so they don't depend on the record
// afterwards.
void CDialog::WireControl(QWidget* control, const DialogControl& record) {
    const int id = record.id;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->installEventFilter(this);
        // textChanged also fires when code sets the text, so SetControlText on an edit leads to
        // this notification as well. The settingByCode_ flag is not consulted here.
        connect(edit, &QLineEdit::textChanged, this,
                [this, id] { SendNotify(id, kNotifyTextChange); });
    } else if (auto* well = dynamic_cast<ColorWellButton*>(control)) {
        well->onChosen = [this, id] { SendNotify(id, kNotifyWellColor); };
    } else if (auto* drawn = dynamic_cast<OwnerDrawButton*>(control)) {
        drawn->onDraw = [this, id, drawn](QPainter& painter, int state) {
            // The drawing target and the item live on the stack for this one paint. An OnDrawItem
            // override must not keep the item or its target pointer.
            PainterDrawingTarget target(painter);
            OwnerDrawItem item;
            item.controlId = id;
            item.state = state;
            item.rect = {0, 0, drawn->width(), drawn->height()};
            item.target = &target;
            OnDrawItem(item);
        };
        connect(drawn, &QPushButton::clicked, this, [this, id] { SendNotify(id, kNotifyClicked); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Qt emits clicked for the user's clicks and for click(), but not for setChecked, so
        // CheckDlgButton sends nothing.
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { SendNotify(id, kNotifyClicked); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // activated comes only from the user's choice, even of the entry already current.
        // SetCurSel therefore raises no notification from a combo box.
        connect(combo, &QComboBox::activated, this,
                [this, id] { SendNotify(id, kNotifySelectionChange); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        const bool checks = record.kind == ControlKind::CheckListBox;
        const bool threeState = record.style & ControlStyle::ThreeState;
        // AddString has only the widget to go by, not the template record, so the kind of list is
        // left on the widget as properties.
        list->setProperty("veskCheckList", checks);
        list->setProperty("veskThreeState", threeState);
        // Unlike a combo box's activated, this signal also fires when code moves or clears the
        // selection, hence the flag.
        connect(list, &QListWidget::currentRowChanged, this, [this, id] {
            if (!settingByCode_)
                SendNotify(id, kNotifySelectionChange);
        });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id] { SendNotify(id, kNotifyDoubleClick); });
        if (checks)
            connect(list, &QListWidget::itemChanged, this, [this, id] {
                // itemChanged reports flags and check states set by code as well; AddString and
                // SetItemCheck raise the flag while they make such changes.
                if (!settingByCode_)
                    SendNotify(id, kNotifyCheckChange);
            });
    } else if (auto* upDown = dynamic_cast<UpDownControl*>(control)) {
        upDown->onScroll = [this, id](int code, int position) { OnVScroll(id, code, position); };
    } else if (auto* scroll = qobject_cast<QScrollBar*>(control)) {
        const bool vertical = scroll->orientation() == Qt::Vertical;
        connect(scroll, &QAbstractSlider::actionTriggered, this,
                [this, id, scroll, vertical](int action) {
                    const int code = ScrollCodeOfSliderAction(action);
                    if (code < 0)
                        return;
                    // When actionTriggered arrives, the slider's position has already moved but
                    // its value has not, so value() would give the place before the action.
                    const int position = scroll->sliderPosition();
                    vertical ? OnVScroll(id, code, position) : OnHScroll(id, code, position);
                });
        // Letting go of the slider is no slider action in Qt, so the end of a drag is reported
        // from this signal, with the settled value.
        connect(scroll, &QAbstractSlider::sliderReleased, this, [this, id, scroll, vertical] {
            vertical ? OnVScroll(id, kScrollEnd, scroll->value())
                     : OnHScroll(id, kScrollEnd, scroll->value());
        });
    }
}

// Removes the controls and radio groups; a second call finds nothing and does no harm. Build and
// the destructor both use it.
void CDialog::DestroyControls() {
    std::map<QWidget*, int> gone;
    // The maps are emptied before anything is deleted, so an event that a deletion sets off finds
    // no id, and GetDlgItem returns no control that is about to go.
    gone.swap(idOf_);
    controls_.clear();
    focusedEditId_ = 0;
    for (const auto& [control, id] : gone) {
        // Deleting an edit that has the focus makes it lose the focus. With the filter and the
        // connections cut first, this sends no notification from a dying control.
        control->removeEventFilter(this);
        control->disconnect(this);
        delete control;
    }
    // The groups belong to the dialog, not to their buttons, so they would pile up with each Build
    // if they stayed.
    for (QButtonGroup* group : findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        delete group;
}

// The default fills the controls through DoDataExchange. An override that still wants them filled
// calls this one or UpdateData(false).
bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

// DoDataExchange serves both directions: true takes the values out of the controls, false puts
// them in. The result is false when the exchange failed.
bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

void CDialog::EndDialog(int result) {
    // The qualified call goes straight to the base class. It hides the dialog and ends exec, which
    // makes DoModal return this result.
    QDialog::done(result);
}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open, so that the user can correct the entry.
    if (UpdateData(true))
        EndDialog(kIdOk);
}

void CDialog::OnCancel() {
    // No exchange takes place, so what was typed is not read from the controls.
    EndDialog(kIdCancel);
}

// Offers a notification to HandleNotify first, then a click to HandleCommand, and only then
// applies the meaning of OK and Cancel. A handler that returns true for kIdOk thus replaces OnOK.
// False means that nobody handled it.
bool CDialog::OnControlNotify(int id, int code) {
    if (HandleNotify(id, code))
        return true;
    if (code != kNotifyClicked)
        return false;
    if (HandleCommand(id))
        return true;
    if (id == kIdOk) {
        OnOK();
        return true;
    }
    if (id == kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

// The defaults ignore scrolling. Up-down controls report here as well as vertical scroll bars, so
// an override has to tell them apart by the id.
void CDialog::OnVScroll(int, int, int) {}
void CDialog::OnHScroll(int, int, int) {}

void CDialog::OnDrawItem(OwnerDrawItem&) {}

void CDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the first default button that is visible and enabled, through click(), so
        // it takes the same path as the mouse.
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        // With no such button, Enter counts as a click on OK, even if the template has no control
        // with that id.
        SendNotify(kIdOk, kNotifyClicked);
        return;
    case Qt::Key_Escape:
        // Escape goes through the notifications instead of QDialog's own reject, so HandleCommand
        // and OnCancel get their say.
        SendNotify(kIdCancel, kNotifyClicked);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto found = idOf_.find(static_cast<QWidget*>(watched));
    if (found != idOf_.end()) {
        const int id = found->second;
        if (event->type() == QEvent::ShortcutOverride) {
            // Enter and Escape belong to the dialog before any key of the application.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                event->accept();
        } else if (event->type() == QEvent::FocusIn) {
            // Recorded before the notification, so that a handler which refreshes the items
            // through SetItemText already leaves this edit alone.
            focusedEditId_ = id;
            SendNotify(id, kNotifySetFocus);
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // Cleared before the notification, so that a handler can write the tidied value back
            // into the edit just left. A popup, such as the edit's context menu, does not count as
            // leaving.
            focusedEditId_ = 0;
            SendNotify(id, kNotifyKillFocus);
        }
    }
    // The event is passed on in every case; the filter only observes it or marks it accepted.
    return QDialog::eventFilter(watched, event);
}

// Returns null for an unknown id. qobject_cast and dynamic_cast turn null into null, so the item
// methods below need no test of their own: setters do nothing and getters return their empty
// value.
QWidget* CDialog::GetDlgItem(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

int CDialog::DialogUnitsToPixelsX(int units) const {
    const QFontMetrics metrics(font());
    // The 52 letters' width divided by 26 is twice the average width; adding 1 and halving rounds
    // it to the nearest pixel. A width of 338 gives 13, then 14 / 2 = 7, and 50 units become 50 *
    // 7 / 4 = 87 pixels.
    const int average = (metrics.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                             26 +
                         1) /
                        2;
    return units * average / 4;
}

int CDialog::DialogUnitsToPixelsY(int units) const {
    // A vertical unit is an eighth of the font's height. The product comes first to keep the
    // fraction: 14 units at height 13 give 182 / 8 = 22, where 13 / 8 first would give 14.
    return units * QFontMetrics(font()).height() / 8;
}

QLineEdit* CDialog::EditOf(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

void CDialog::SetItemFloat(int id, float value) {
    SetItemText(id, FormatItemFloat(value));
}

void CDialog::SetItemInt(int id, int value) {
    SetItemText(id, FormatItemInt(value));
}

// Text for the edit that has the focus is dropped, not kept for later, so a refresh does not
// overwrite what the user is typing. SetControlText writes regardless.
void CDialog::SetItemText(int id, const std::string& text) {
    if (id != FocusedEditId())
        SetControlText(id, text);
}

// Fits the path to the control's width in the control's own font. Reading the item back gives the
// fitted text, which need not be the whole path, so the caller keeps the path itself.
void CDialog::SetItemPath(int id, const std::string& path) {
    const QWidget* control = GetDlgItem(id);
    if (!control)
        return;
    const QFontMetrics metrics = control->fontMetrics();
    const String fitted =
        FitTextToWidth(path.c_str(), TextRoomOf(*control), [&metrics](const String& text) {
            return metrics.horizontalAdvance(QString::fromStdString(text.CStr()));
        });
    SetItemText(id, fitted.CStr());
}

// Writes to whatever text the kind of control has. For a combo box it selects the entry with
// exactly this text; findText gives -1 for an unknown one, which clears the selection.
void CDialog::SetControlText(int id, const std::string& text) {
    QWidget* control = GetDlgItem(id);
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(combo->findText(value));
}

void CDialog::GetItemFloat(int id, float& result) {
    // A number such as 1e39 becomes infinity in the narrowing and is then stored as 0, so the
    // caller gets a finite value.
    result = static_cast<float>(ParseItemNumber(GetItemText(id)));
    if (!std::isfinite(result)) // beyond a float's range
        result = 0.0f;
}

// The counterpart of SetControlText, empty for a missing control or one of another kind. Labels
// and buttons return their text with the "&" of the mnemonic still in it.
std::string CDialog::GetItemText(int id) {
    QWidget* control = GetDlgItem(id);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        text = group->title();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        text = combo->currentText();
    return text.toStdString();
}

void CDialog::EnableItem(int id, bool enable) {
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

void CDialog::ShowItem(int id, bool show) {
    if (QWidget* control = GetDlgItem(id))
        control->setVisible(show);
}

// State 2 means indeterminate only for a check box; for any other button each state but 0 counts
// as checked.
void CDialog::CheckDlgButton(int id, int state) {
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id)))
        box->setCheckState(CheckStateOf(state));
    else if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        SetButtonChecked(*button, state != 0);
}

void SetButtonChecked(QAbstractButton& button, bool checked) {
    // Code may leave a radio group with no choice, which a click never does.
    QButtonGroup* group = button.group();
    // An exclusive group refuses to uncheck its checked button, so exclusion is lifted for the one
    // call. Meanwhile checking a button does not clear the others either: a caller that moves the
    // choice unchecks the old button itself.
    if (group)
        group->setExclusive(false);
    button.setChecked(checked);
    if (group)
        group->setExclusive(true);
}

int CDialog::IsDlgButtonChecked(int id) {
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id)))
        return StateOfCheck(box->checkState());
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        return button->isChecked() ? 1 : 0;
    return 0;
}

void CDialog::ResetContent(int id) {
    // The flag is a plain bool, not a count. Calling another method that sets it before it is
    // cleared here would lift the guard too early.
    settingByCode_ = true;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)))
        combo->clear();
    else if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id)))
        list->clear();
    settingByCode_ = false;
}

// Appends an entry and returns its index, or -1 when the id names neither a combo box nor a list.
// Qt makes the first entry of an empty combo box current.
int CDialog::AddString(int id, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
        combo->addItem(value);
        return combo->count() - 1;
    }
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(id));
    if (!list)
        return -1;
    settingByCode_ = true;
    auto* item = new QListWidgetItem(value, list);
    if (list->property("veskCheckList").toBool()) {
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
        if (list->property("veskThreeState").toBool())
            flags |= Qt::ItemIsUserTristate;
        item->setFlags(flags);
        // An item shows its box only once it has a check state, so even a clear box needs this
        // call.
        item->setCheckState(Qt::Unchecked);
    }
    settingByCode_ = false;
    return list->count() - 1;
}

int CDialog::GetCount(int id) {
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)))
        return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id)))
        return list->count();
    return 0;
}

// An index outside the entries, -1 included, clears the selection.
void CDialog::SetCurSel(int id, int index) {
    settingByCode_ = true;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    else if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id)))
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    settingByCode_ = false;
}

int CDialog::GetCurSel(int id) {
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id)))
        return list->currentRow();
    return -1;
}

void CDialog::SetItemCheck(int id, int index, int state) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(id));
    // item() returns null for an index outside the list, so a wrong index changes nothing.
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    if (!item)
        return;
    settingByCode_ = true;
    item->setCheckState(CheckStateOf(state));
    settingByCode_ = false;
}

int CDialog::GetItemCheck(int id, int index) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(id));
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? StateOfCheck(item->checkState()) : 0;
}

// Keeps a number or a pointer's value with the entry as a 64-bit integer. Nothing is owned through
// it: whatever a pointer refers to stays the caller's to free.
void CDialog::SetItemData(int id, int index, std::uintptr_t data) {
    const QVariant value = QVariant::fromValue<qulonglong>(data);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
        if (index >= 0 && index < combo->count())
            combo->setItemData(index, value);
    } else if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id))) {
        if (QListWidgetItem* item = list->item(index))
            item->setData(Qt::UserRole, value);
    }
}

std::uintptr_t CDialog::GetItemData(int id, int index) {
    QVariant value;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
        if (index >= 0 && index < combo->count())
            value = combo->itemData(index);
    } else if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id))) {
        if (QListWidgetItem* item = list->item(index))
            value = item->data(Qt::UserRole);
    }
    // An entry without data, or a missing one, gives 0, which cannot be told from a stored 0.
    return static_cast<std::uintptr_t>(value.toULongLong());
}

void CDialog::SetSpinRange(int id, int lowest, int highest) {
    if (auto* upDown = dynamic_cast<UpDownControl*>(GetDlgItem(id)))
        upDown->SetRange(lowest, highest);
}

void CDialog::SetSpinPos(int id, int position) {
    if (auto* upDown = dynamic_cast<UpDownControl*>(GetDlgItem(id)))
        upDown->SetPos(position);
}

int CDialog::GetSpinPos(int id) {
    auto* upDown = dynamic_cast<UpDownControl*>(GetDlgItem(id));
    return upDown ? upDown->GetPos() : 0;
}

void CDialog::SetWellColor(int id, std::uint32_t colour) {
    if (auto* well = dynamic_cast<ColorWellButton*>(GetDlgItem(id)))
        well->SetColor(colour);
}

std::uint32_t CDialog::GetWellColor(int id) {
    auto* well = dynamic_cast<ColorWellButton*>(GetDlgItem(id));
    return well ? well->GetColor() : 0;
}

void CDialog::RedrawItem(int id) {
    // update() only schedules a repaint, and several calls before it merge into one. An
    // owner-drawn button reaches OnDrawItem later, from the event loop.
    if (QWidget* control = GetDlgItem(id))
        control->update();
}

namespace {

// One source serves all dialogs. The reference lets SetIconSource write what SetItemIcon reads; it
// is null until set.
CDialog::IconSource& InstalledIconSource() {
    static CDialog::IconSource source = nullptr;
    return source;
}

} // namespace

void CDialog::SetIconSource(IconSource source) {
    InstalledIconSource() = source;
}

void CDialog::SetItemIcon(int id, int iconId) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    const IconSource source = InstalledIconSource();
    if (!button || !source)
        return;
    const QIcon icon = source(iconId);
    // Without an icon the button keeps its text, so it never ends up blank.
    if (icon.isNull())
        return;
    // The text has to move into the tool tip before the next line clears it.
    button->setToolTip(button->text());
    button->setText(QString());
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
}

void CDialog::SetItemTip(int id, const std::string& tip) {
    if (QWidget* control = GetDlgItem(id))
        CControlBar::SetOwnTip(control, tip);
}

// Translates Qt's slider actions into scroll codes for both orientations, where up also stands for
// left. The result is -1 for an action without a code, which the caller drops.
int ScrollCodeOfSliderAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return kScrollLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return kScrollLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return kScrollPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return kScrollPageDown;
    case QAbstractSlider::SliderToMinimum:
        return kScrollTop;
    case QAbstractSlider::SliderToMaximum:
        return kScrollBottom;
    case QAbstractSlider::SliderMove:
        return kScrollThumbTrack;
    default:
        return -1;
    }
}
