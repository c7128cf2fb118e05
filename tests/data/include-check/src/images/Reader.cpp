%:include "../framework/Frame.h"
#/* a comment */include \
    "shell/Shell.h"
// #include "shell/Shell.h"
/* #include "framework/Frame.h" */
#define HEADER "shell/Shell.h"
#include HEADER
#include <vector>
