#include "app/ui/Shell.h"
#include "render/Engine.h"
