// The window frame of a material window: a small document window of its own kind.
#pragma once

#include "framework/CMDIChildWnd.h"

class CMaterialFrame : public CMDIChildWnd {
public:
    // Made 100 by 100 pixels.
    CMaterialFrame();
};
