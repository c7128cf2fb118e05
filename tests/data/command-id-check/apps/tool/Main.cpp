// A program's own file is read too: the status bar's id once more.
constexpr int kCommandViewStatusBar = 59393;
