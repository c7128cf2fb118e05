// Moving values between a dialog's controls and its members, and checking them: texts as
// whole numbers, positive whole numbers, numbers and strings; checks; the index of a radio
// group; a drop-down list's index or text. A refused value tells the user with the framework's
// message, puts the focus into the control with its text selected, and stops the exchange.
#pragma once

#include <string>

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

    CDialog& Dialog() const { return dialog_; }
    // True: controls to members, with validation.
    bool SaveAndValidate() const { return saveAndValidate_; }
    // True once a value was refused; later exchanges do nothing.
    bool Failed() const { return failed_; }
    // The control the next validation speaks about.
    void PrepareControl(int id) { lastControl_ = id; }
    // Shows `message`, focuses and selects the last prepared control, and fails the exchange.
    void Fail(const std::string& message);

private:
    CDialog& dialog_;
    bool saveAndValidate_;
    bool failed_ = false;
    int lastControl_ = 0;
};

// Edits. Numbers are written as "%d", "%u" and with six significant digits, and read back whole:
// anything after the number but blanks refuses the text.
void DDX_Text(CDataExchange& exchange, int id, int& value);
void DDX_Text(CDataExchange& exchange, int id, unsigned& value);
void DDX_Text(CDataExchange& exchange, int id, float& value);
void DDX_Text(CDataExchange& exchange, int id, std::string& value);
// Check boxes: 0, 1 or 2.
void DDX_Check(CDataExchange& exchange, int id, int& value);
// The radio group starting at `firstId`: the index of its checked button, -1 when none is.
void DDX_Radio(CDataExchange& exchange, int firstId, int& value);
// Drop-down lists and list boxes: the selected index (-1 none), or the selected text.
void DDX_CBIndex(CDataExchange& exchange, int id, int& index);
void DDX_CBString(CDataExchange& exchange, int id, std::string& value);

// Range and length checks, in force only while saving.
void DDV_MinMaxInt(CDataExchange& exchange, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange& exchange, unsigned value, unsigned minimum, unsigned maximum);
void DDV_MinMaxFloat(CDataExchange& exchange, float value, float minimum, float maximum);
void DDV_MaxChars(CDataExchange& exchange, const std::string& value, int count);

// A number as the framework's messages and float exchanges write it: six significant digits.
std::string FormatSignificant(double value);
