// The program started off screen on a scratch copy of the example project, with helpers to find
// Stage and its placed objects and to open choreography windows: what the choreography-window
// tests start from.
#pragma once

#include "ActionWindowFixture.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/CChorView.h"
#include "framework/CMenu.h"
#include "manipulators/SobManipulator.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

class ChorWindowFixture : public ActionWindowFixture {
protected:
    Chor* Stage() const {
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (auto* chor = dynamic_cast<Chor*>(child);
                chor && chor->GetTitle().Equals(String("Stage")))
                return chor;
        return nullptr;
    }
    ScriptObject* Placed(Chor& chor, const char* title) const {
        for (VeskObject* child = chor.GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTitle().Equals(String(title)))
                return dynamic_cast<ScriptObject*>(child);
        return nullptr;
    }
    void OpenChor(Chor& chor) {
        chorDoc = dynamic_cast<CChorDoc*>(chor.OpenDocument());
        ASSERT_NE(chorDoc, nullptr);
        chorView = dynamic_cast<CChorView*>(chorDoc->GetViews().back());
        ASSERT_NE(chorView, nullptr);
        QApplication::processEvents();
    }
    static int CountChorChildren(const Chor& chor) {
        int count = 0;
        for (VeskObject* child = chor.GetFirstChild(); child; child = child->GetNextSibling())
            ++count;
        return count;
    }
    int ViewKind() const { return chorView->renderInfo->viewKind; }
    // The context menu's first sub-menu after the view added its lists: separators and items.
    std::pair<int, std::vector<int>> ContextLists() {
        CMenu menu(MenuTemplate{MenuPopup("View", {})});
        chorView->AdjustContextMenu(menu);
        std::pair<int, std::vector<int>> lists;
        for (QAction* action : menu.GetSubMenu(0)->GetQMenu()->actions()) {
            if (action->isSeparator())
                ++lists.first;
            else
                lists.second.push_back(CMenu::CommandOf(action));
        }
        return lists;
    }

    CChorDoc* chorDoc = nullptr;
    CChorView* chorView = nullptr;
};
