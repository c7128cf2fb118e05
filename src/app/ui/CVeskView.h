// The base of every interactive view of the program: the commands every view answers first.
#pragma once

#include "framework/CView.h"

class CVeskDoc;

class CVeskView : public CView {
public:
    CVeskView();

    CVeskDoc* GetVeskDocument() const;
};
