// Message boxes and string-table texts as object code asks for them.
#pragma once

#include "foundation/String.h"

// String-table ids shared by the messages of many objects.
constexpr int kStringAppTitle = 104;
// The framework's id of the application title.
constexpr int kStringFrameworkAppTitle = 57344;

// The string table's text; "Error Loading String: " and the id when the table has none.
String LoadStringCopy(int id);
// The text with every "%1" replaced by `value`.
String FormatString1(const String& text, const String& value);
// A message box of the MessageKind with the string `captionId` as its caption (104: the
// application's title). Answers a MessageAnswer.
int ShowMessage(const String& text, int kind, int captionId = kStringAppTitle);
