// The window shown while the program starts: the product's title and version on a framed
// picture with a shadow, gone once the main window is ready.
#pragma once

#include <QSplashScreen>

class CSplashWnd : public QSplashScreen {
public:
    CSplashWnd();
    // Shows the window and paints it at once, before start-up goes on.
    void ShowNow();
};
