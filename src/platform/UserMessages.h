// How engine code talks to the user: string-table texts, message boxes, the scoped status texts
// of long operations and the prompts of modes and handles, all in status pane 0.
#pragma once

#include "platform/ids/StringIds.h"

#include <string>

// The string table's text; for an id the table lacks, "Error Loading String: " and the id taken
// as a signed 16-bit number (40000 reads -25536).
std::string LoadStringText(int id);

// A message box of the MessageKind with the string `captionId` as its caption. A kind outside
// 0-7 shows as kind 0. Answers a MessageAnswer.
int ShowMessageText(const std::string& text, int kind, int captionId = kStringAppTitle);

// Puts a text into status pane 0 for as long as the object lives, then restores the text it
// replaced. Nested ones restore in turn. While any is alive, prompts are not shown.
class StatusMessage {
public:
    explicit StatusMessage(const std::string& text);
    explicit StatusMessage(int stringId);
    ~StatusMessage();
    StatusMessage(const StatusMessage&) = delete;
    StatusMessage& operator=(const StatusMessage&) = delete;

    // The text restored at the end; a holder that sets its own text here leaves it showing.
    void SetSavedText(const std::string& text) { saved_ = text; }
    // Puts the current status text into pane 0 and repaints the status bar at once.
    static void Show();

private:
    std::string saved_;
};

// The prompt of a mode, handle or command: nothing while a StatusMessage is alive; otherwise pane
// 0 shows the string `stringId` up to its first line end (the status text that StatusMessages
// save and restore stays as it was), and the bar is repainted at once when the id differs from
// the last.
void ShowPromptStatusText(int stringId);

// The status text of StatusMessages, the number of StatusMessages alive and the last prompt id (-1:
// none).
std::string CurrentStatusText();
int StatusMessageDepth();
int LastPromptId();
// Back to the state at start: empty text, no prompt shown. For tests.
void ResetStatusTexts();
