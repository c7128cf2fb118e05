#include "framework/Frame.h"
#include "render/Engine.h"
