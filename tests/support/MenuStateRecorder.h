// A menu for object code to update in the tests: it notes the items the update greyed and the
// last state it gave each item it enabled or greyed.
#pragma once

#include "platform/ContextMenu.h"

#include <map>
#include <set>

class MenuStateRecorder : public ContextMenu {
public:
    bool EnableMenuItem(int id, bool enabled) override {
        enabledItems[id] = enabled;
        if (!enabled)
            greyed.insert(id);
        return true;
    }
    bool CheckMenuItem(int, bool) override { return true; }
    bool SetDefaultItem(int) override { return true; }

    std::set<int> greyed;
    std::map<int, bool> enabledItems;
};
