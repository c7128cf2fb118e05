// The program's texts and message boxes as object code asks for them, in its own String.
#pragma once

#include "foundation/String.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/StringIds.h"

#include <functional>

// The string table's text; "Error Loading String: " and the id (as a signed 16-bit number) when
// the table has none.
String LoadStringCopy(int id);
// The text with every "%1" replaced by `value`.
String FormatString1(const String& text, const String& value);
// A message box of the MessageKind (outside 0-7: kind 0) with the string `captionId` as its
// caption (104: the application's title). Answers a MessageAnswer.
int ShowMessage(const String& text, int kind, int captionId = kStringAppTitle);
// ShowMessage with the text of string `textId`.
int ShowMessageById(int textId, int kind, int captionId = kStringAppTitle);
// The out-of-memory message, for an operation that failed for want of memory and changed
// nothing.
void ShowOutOfMemory();

// A copy of the path no wider than `width` as `measure` gives widths: the folders give way to
// "..." one character at a time until it fits, only the file name is left, or abbreviating
// shortens it no further.
String FitTextToWidth(const String& text, int width,
                      const std::function<int(const String&)>& measure);
// FitTextToWidth in the window's font for its client area.
String FitTextToWindow(const String& text, HostWindow window);
