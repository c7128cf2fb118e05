// Dialog data exchange and validation.
#include "framework/DataExchange.h"

#include "framework/CDialog.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Moves values between dialog controls and variables in either direction, and refuses input that
// does not parse or is out of bounds. One CDataExchange is passed through a row of DDX and DDV
// calls; its direction decides whether a DDX call fills the control or reads it. Each DDX call
// names its control with PrepareControl, and Fail returns the focus to that control, so a DDV
// check has to follow the DDX call of its own value. After the first failure the remaining calls
// return at once, leaving their variables as they were.
bool IsBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text without blanks around it.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    // Text made only of blanks ends with first equal to last and gives an empty string.
    while (first < last && IsBlankChar(text[first]))
        ++first;
    while (last > first && IsBlankChar(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::optional<long long> ParseWhole(const std::string& text) {
    const std::string number = Trimmed(text);
    const char* at = number.data();
    const char* end = at + number.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (at < end && *at == '+')
        ++at;
    long long value = 0;
    const std::from_chars_result read = std::from_chars(at, end, value);
    // Reading must stop exactly at the end: "12 " passes because it was trimmed, while "12x" stops
    // early and is refused. Empty text and numbers too large for long long come back as errors.
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(const std::string& text) {
    const std::string number = Trimmed(text);
    const char* at = number.data();
    const char* end = at + number.size();
    // Looks past the sign at the first real character, so "-inf" is refused like "inf", and a lone
    // sign like empty text. ".5" is let through.
    const char* digits = at;
    if (digits < end && (*digits == '+' || *digits == '-'))
        ++digits;
    // Infinity and NaN are no numbers a user means.
    if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.'))
        return std::nullopt;
    // Read as double and compared with the float limit before the cast, as 1e39 is a valid double
    // that no float can hold.
    double value = 0.0;
    // The check above has ruled out empty text, so the first character can be read here.
    const std::from_chars_result read =
        std::from_chars(*at == '+' ? at + 1 : at, end, value, std::chars_format::general);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

// The text must contain "%1", since replace throws when find returns npos; "%2" may be missing.
std::string Substitute(std::string text, const std::string& first, const std::string& second = {}) {
    text.replace(text.find("%1"), 2, first);
    if (const std::size_t at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

} // namespace

void CDataExchange::Fail(const std::string& message) {
    failed_ = true;
    ShowMessageText(message, kMessageExclamation);
    // Without such a control, only the message and the failed state remain. A control that is not
    // a line edit gets the focus but no selection.
    if (QWidget* control = dialog_.GetDlgItem(lastControl_)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
}

// Uses the shorter of plain and exponent form, as "%g" does: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06".
std::string FormatSignificant(double value) {
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

void DDX_Text(CDataExchange& exchange, int id, int& value) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(id);
    CDialog& dialog = exchange.Dialog();
    if (!exchange.SaveAndValidate()) {
        dialog.SetControlText(id, std::to_string(value));
        return;
    }
    // ParseWhole returns a wider type, so 2147483648 still parses and is then refused by the int
    // limits. The variable is written only after both tests.
    const std::optional<long long> read = ParseWhole(dialog.GetItemText(id));
    if (!read || *read < std::numeric_limits<int>::min() ||
        *read > std::numeric_limits<int>::max()) {
        exchange.Fail("Please enter an integer.");
        return;
    }
    value = static_cast<int>(*read);
}

void DDX_Text(CDataExchange& exchange, int id, unsigned& value) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(id);
    CDialog& dialog = exchange.Dialog();
    if (!exchange.SaveAndValidate()) {
        dialog.SetControlText(id, std::to_string(value));
        return;
    }
    const std::optional<long long> read = ParseWhole(dialog.GetItemText(id));
    // A minus sign is caught here instead of wrapping to a huge value: "-1" is refused, and "0" is
    // accepted.
    if (!read || *read < 0 || *read > std::numeric_limits<unsigned>::max()) {
        exchange.Fail("Please enter a positive integer.");
        return;
    }
    value = static_cast<unsigned>(*read);
}

// Showing a value and saving it again can change it, because the text holds six digits: 1234567 is
// shown as 1.23457e+06 and read back as 1234570.
void DDX_Text(CDataExchange& exchange, int id, float& value) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(id);
    CDialog& dialog = exchange.Dialog();
    if (!exchange.SaveAndValidate()) {
        dialog.SetControlText(id, FormatSignificant(value));
        return;
    }
    const std::optional<float> read = ParseFloat(dialog.GetItemText(id));
    if (!read) {
        exchange.Fail("Please enter a number.");
        return;
    }
    value = *read;
}

// No text is refused here; a length limit needs DDV_MaxChars after it.
void DDX_Text(CDataExchange& exchange, int id, std::string& value) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(id);
    if (exchange.SaveAndValidate())
        value = exchange.Dialog().GetItemText(id);
    else
        exchange.Dialog().SetControlText(id, value);
}

void DDX_Check(CDataExchange& exchange, int id, int& value) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(id);
    if (exchange.SaveAndValidate())
        value = exchange.Dialog().IsDlgButtonChecked(id);
    else
        exchange.Dialog().CheckDlgButton(id, value);
}

// The value is a position in the button group's own list, not a control id, so it depends on the
// order in which the buttons joined the group. When firstId is not a button in a group, the value
// stays untouched.
void DDX_Radio(CDataExchange& exchange, int firstId, int& value) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(firstId);
    auto* first = qobject_cast<QAbstractButton*>(exchange.Dialog().GetDlgItem(firstId));
    QButtonGroup* group = first ? first->group() : nullptr;
    if (!group)
        return;
    const QList<QAbstractButton*> buttons = group->buttons();
    if (exchange.SaveAndValidate()) {
        // Set first, so that it remains when the loop finds no checked button.
        value = -1;
        for (int index = 0; index < buttons.size(); ++index)
            if (buttons.at(index)->isChecked()) {
                value = index;
                break;
            }
        return;
    }
    // Every button is set, not only the chosen one; with -1 no index matches and each is set to
    // off.
    for (int index = 0; index < buttons.size(); ++index)
        SetButtonChecked(*buttons.at(index), index == value);
}

void DDX_CBIndex(CDataExchange& exchange, int id, int& index) {
    if (exchange.Failed())
        return;
    exchange.PrepareControl(id);
    if (exchange.SaveAndValidate())
        index = exchange.Dialog().GetCurSel(id);
    else
        exchange.Dialog().SetCurSel(id, index);
}

// A list's text travels the same way as an edit's, so the string exchange serves both directions.
void DDX_CBString(CDataExchange& exchange, int id, std::string& value) {
    DDX_Text(exchange, id, value);
}

// Both limits are allowed values: with 1 to 10, 10 passes and 11 is refused. The value has already
// been stored by the DDX call before it is checked, so after a refusal the variable holds the
// refused number.
void DDV_MinMaxInt(CDataExchange& exchange, int value, int minimum, int maximum) {
    if (exchange.Failed() || !exchange.SaveAndValidate())
        return;
    if (value < minimum || value > maximum)
        exchange.Fail(Substitute("Please enter an integer between %1 and %2.",
                                 std::to_string(minimum), std::to_string(maximum)));
}

void DDV_MinMaxUInt(CDataExchange& exchange, unsigned value, unsigned minimum, unsigned maximum) {
    if (exchange.Failed() || !exchange.SaveAndValidate())
        return;
    if (value < minimum || value > maximum)
        exchange.Fail(Substitute("Please enter an integer between %1 and %2.",
                                 std::to_string(minimum), std::to_string(maximum)));
}

// The message shows the limits with six significant digits, while the comparison uses them in
// full.
void DDV_MinMaxFloat(CDataExchange& exchange, float value, float minimum, float maximum) {
    if (exchange.Failed() || !exchange.SaveAndValidate())
        return;
    if (value < minimum || value > maximum)
        exchange.Fail(Substitute("Please enter a number between %1 and %2.",
                                 FormatSignificant(minimum), FormatSignificant(maximum)));
}

// Counts the bytes of the string, so a character stored in several bytes counts more than once.
void DDV_MaxChars(CDataExchange& exchange, const std::string& value, int count) {
    if (exchange.Failed() || !exchange.SaveAndValidate())
        return;
    if (static_cast<int>(value.size()) > count)
        exchange.Fail(
            Substitute("Please enter no more than %1 characters.", std::to_string(count)));
}
