// The Project Workspace bar of the main frame: the project tree on the bar's inside, one pixel
// in from a frame drawn round it, and the Edit command that opens the current object.
#pragma once

#include "framework/CControlBar.h"

class CVeskTree;

class CProjectBar : public CControlBar {
public:
    explicit CProjectBar(QWidget* parent);

    // The tree goes on the bar's inside; the bar does not own it beyond that.
    void SetTree(CVeskTree* tree);
    CVeskTree* GetTree() const { return tree_; }

    // Edit (32903): the current object's open document window comes to the top, else the
    // object opens its document. A placed object stands for its definition.
    static void EditCurrentObject();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The bar's own menu (Alt with the left button).
    void ShowBarMenu(QPoint globalPoint);

    CVeskTree* tree_ = nullptr;
};

// The main frame's project bar and its tree; null without a main frame.
CProjectBar* GetProjectBar();
CVeskTree* GetProjectTree();
