// Message boxes, string-table texts and status pane 0 through the host services.
#include "platform/UserMessages.h"

#include "platform/HostServices.h"
#include "platform/QuestionDefaults.h"
#include "platform/StringTable.h"

#include <cstdint>
#include <mutex>

namespace {

constexpr int kLastMessageKind = kMessageExclamation;

// Render workers load images, and image loads show their status; the pane's state is shared.
std::mutex statusLock;
std::string statusText;
int nestingCount = 0;
int lastPromptId = -1;

} // namespace

std::string LoadStringText(int id) {
    if (const char* text = FindStringText(id))
        return text;
    return "Error Loading String: " + std::to_string(static_cast<std::int16_t>(id));
}

int ShowMessageText(const std::string& text, int kind, int captionId) {
    // The host reads the default button's choice beside the kind.
    const int shown = kind >= 0 ? kind & ~kMessageDefaultNo : kind;
    if (shown < 0 || shown > kLastMessageKind)
        kind = kMessageInformation;
    return Host().ShowMessage(text, kind, LoadStringText(captionId));
}

StatusMessage::StatusMessage(const std::string& text) {
    {
        std::lock_guard lock(statusLock);
        saved_ = statusText;
        ++nestingCount;
        statusText = text;
    }
    Show();
}

StatusMessage::StatusMessage(int stringId) : StatusMessage(LoadStringText(stringId)) {}

StatusMessage::~StatusMessage() {
    {
        std::lock_guard lock(statusLock);
        --nestingCount;
        statusText = saved_;
    }
    Show();
}

void StatusMessage::Show() {
    std::string text;
    {
        std::lock_guard lock(statusLock);
        text = statusText;
    }
    Host().SetStatusPaneText(text);
    Host().RepaintStatusBar();
}

void ShowPromptStatusText(int stringId) {
    // A command's text is its prompt and, after a line end, its short name.
    std::string text = LoadStringText(stringId);
    text = text.substr(0, text.find('\n'));
    bool repaint;
    {
        std::lock_guard lock(statusLock);
        if (nestingCount != 0)
            return;
        repaint = stringId != lastPromptId;
        lastPromptId = stringId;
    }
    Host().SetStatusPaneText(text);
    if (repaint)
        Host().RepaintStatusBar();
}

std::string CurrentStatusText() {
    std::lock_guard lock(statusLock);
    return statusText;
}

int StatusMessageDepth() {
    std::lock_guard lock(statusLock);
    return nestingCount;
}

int LastPromptId() {
    std::lock_guard lock(statusLock);
    return lastPromptId;
}

void ResetStatusTexts() {
    std::lock_guard lock(statusLock);
    statusText.clear();
    nestingCount = 0;
    lastPromptId = -1;
}
