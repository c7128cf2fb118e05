#include "render/RenderInfo.h"
