// Dialogs built from templates: the controls made from the template's records in dialog units,
// addressed by control id, their notifications handed to the dialog as (id, code), the value
// operations object code uses, modal runs answering OK or Cancel, and modeless children.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/DialogTemplate.h"
#include "platform/PropertyDialog.h"

#include <QDialog>
#include <QIcon>

#include <map>
#include <string>

class CDataExchange;
class QAbstractButton;
class QLineEdit;

// Checks or clears a button; a radio button may leave its group with no choice.
void SetButtonChecked(QAbstractButton& button, bool checked);

// Scroll codes of scroll bars and up-down controls.
enum ScrollCode {
    kScrollLineUp = 0, // also line left
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6, // also left end
    kScrollBottom = 7,
    kScrollEnd = 8,
};

// The scroll code of a slider action of the toolkit (QAbstractSlider::SliderAction); -1 for none.
int ScrollCodeOfSliderAction(int action);

class CDialog : public QDialog, public CommandTarget, public PropertyDialogHost {
public:
    // The template is looked up when the dialog is made (DoModal, Create).
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    int GetTemplateId() const { return templateId_; }
    // The template the next DoModal or Create builds from.
    void SetTemplateId(int id) { templateId_ = id; }
    // Runs the dialog modally: 1 after OK, 2 after Cancel, -1 when the template is missing.
    int DoModal();
    // Makes the dialog a modeless child of `parent` from its template, runs OnInitDialog and
    // shows it. False when the template is missing: the dialog then stays empty.
    bool Create(QWidget* parent);
    // Removes the controls, as destroying the window does.
    void DestroyControls();

    // Moves the values in (false) or out with validation (true). False when a value was
    // refused: the user was told, the control has the focus and its text is selected.
    bool UpdateData(bool saveAndValidate = true);
    // Ends a modal run with `result`.
    void EndDialog(int result);

    // The control with that id, or null.
    QWidget* GetDlgItem(int id) const;
    // Every control by its id.
    const std::map<int, QWidget*>& Controls() const { return controls_; }
    // Dialog units of the dialog's font to pixels.
    int DialogUnitsToPixelsX(int units) const;
    int DialogUnitsToPixelsY(int units) const;

    // ---- control operations (PropertyDialogHost)
    void SetItemFloat(int id, float value) override;
    void SetItemInt(int id, int value) override;
    void SetItemText(int id, const std::string& text) override;
    // Measured in the control's font against the room its text has.
    void SetItemPath(int id, const std::string& path) override;
    void GetItemFloat(int id, float& result) override;
    std::string GetItemText(int id) override;
    void EnableItem(int id, bool enable) override;
    void ShowItem(int id, bool show) override;
    void CheckDlgButton(int id, int state) override;
    int IsDlgButtonChecked(int id) override;
    void ResetContent(int id) override;
    int AddString(int id, const std::string& text) override;
    int GetCount(int id) override;
    void SetCurSel(int id, int index) override;
    int GetCurSel(int id) override;
    void SetItemCheck(int id, int index, int state) override;
    int GetItemCheck(int id, int index) override;
    void SetItemData(int id, int index, std::uintptr_t data) override;
    std::uintptr_t GetItemData(int id, int index) override;
    void SetSpinRange(int id, int lowest, int highest) override;
    void SetSpinPos(int id, int position) override;
    int GetSpinPos(int id) override;
    void SetWellColor(int id, std::uint32_t colour) override;
    std::uint32_t GetWellColor(int id) override;
    void RedrawItem(int id) override;
    // A button shows the icon that the installed icon source gives for `iconId`, its text
    // becoming its tool tip; nothing without a source or such an icon.
    void SetItemIcon(int id, int iconId) override;
    void SetItemTip(int id, const std::string& tip) override;
    // The program's icons by resource id; a null icon for an id it lacks. Null removes it.
    using IconSource = QIcon (*)(int iconId);
    static void SetIconSource(IconSource source);
    // The template the dialog was made from is the page it shows.
    int ShownPageId() override { return templateId_; }
    void RepaintNow() override { repaint(); }

    // Sets the control's text even while the user types in it: data exchange and the user's
    // own actions.
    void SetControlText(int id, const std::string& text);

    // A control notification; true when it was handled. Handlers added with OnNotify and
    // OnCommand come first; then OK (1) and Cancel (2) clicks run OnOK and OnCancel.
    virtual bool OnControlNotify(int id, int code);
    // Scroll bars and up-down controls.
    virtual void OnVScroll(int id, int code, int position);
    virtual void OnHScroll(int id, int code, int position);
    // An owner-drawn control is painted.
    virtual void OnDrawItem(OwnerDrawItem& item);

    // Enter and Escape in the dialog, and the OK and Cancel buttons.
    virtual void OnOK();
    virtual void OnCancel();

    // Sends a notification as a control would.
    bool SendNotify(int id, int code) { return OnControlNotify(id, code); }

protected:
    // After the controls are made: the values move in. True lets the first control take the
    // focus.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange&) {}
    // The edit the setters leave alone: the one the user types in.
    virtual int FocusedEditId() const { return focusedEditId_; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Build();
    QWidget* MakeControl(const DialogControl& record);
    void WireControl(QWidget* control, const DialogControl& record);
    QLineEdit* EditOf(int id) const;

    int templateId_;
    std::map<int, QWidget*> controls_;
    std::map<QWidget*, int> idOf_;
    int focusedEditId_ = 0;
    // Set while code changes a list so that the change sends nothing.
    bool settingByCode_ = false;
};
