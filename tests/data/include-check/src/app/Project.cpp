#include "../shell/Shell.h"
