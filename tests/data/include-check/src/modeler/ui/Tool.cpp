#include "shell/Shell.h"
#include "render/Engine.h"
