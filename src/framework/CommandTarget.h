// Commands by id: each target keeps handlers and update handlers, and a route hands a command
// to the first target along it that handles it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CMenu;

// What an update handler sets on the menu item, button or pane of a command.
struct CommandUpdate {
    int id = 0;
    // The menu being updated when the command is a menu item (a handler may change its items
    // there, as the recent-file entries do); null for buttons and panes.
    CMenu* menu = nullptr;
    bool enabled = true;
    bool checked = false;
    bool radio = false; // the check is a radio mark
    bool hasText = false;
    std::string text;

    void Enable(bool on) { enabled = on; }
    void SetCheck(bool on) { checked = on; }
    void SetRadio(bool on) {
        radio = true;
        checked = on;
    }
    void SetText(std::string value) {
        hasText = true;
        text = std::move(value);
    }
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int first, int last, std::function<void(int id)> handler);
    void OnUpdate(int id, std::function<void(CommandUpdate&)> handler);
    // A notification `code` from the control `controlId` (a tab control's selection change).
    void OnNotify(int controlId, int code, std::function<void()> handler);

    // True when this target handled the command.
    virtual bool HandleCommand(int id);
    // True when this target has an update handler for the command (it then filled `update`).
    virtual bool HandleUpdate(CommandUpdate& update);
    // True when HandleCommand would take the command.
    virtual bool HasCommandHandler(int id) const;
    // True when this target handled the notification.
    virtual bool HandleNotify(int controlId, int code);

private:
    struct Range {
        int first = 0, last = 0;
        std::function<void(int)> handler;
    };
    std::map<int, std::function<void()>> commands_;
    std::vector<Range> ranges_;
    std::map<int, std::function<void(CommandUpdate&)>> updates_;
    std::map<std::pair<int, int>, std::function<void()>> notifications_;
};

// The targets a command passes, in order: the active view, its document, its frame, the main
// frame and the application. Missing ones are left out.
class CommandRoute {
public:
    CommandRoute(CommandTarget* view, CommandTarget* document, CommandTarget* frame,
                 CommandTarget* mainFrame, CommandTarget* application);

    // True when some target handled the command.
    bool Dispatch(int id) const;
    // True when some target handled the control's notification.
    bool Notify(int controlId, int code) const;
    // The update of the first target with an update handler. A command no one handles or
    // updates is disabled, as menus show commands that lead nowhere.
    CommandUpdate Update(int id, CMenu* menu = nullptr) const;

private:
    std::vector<CommandTarget*> targets_;
};
