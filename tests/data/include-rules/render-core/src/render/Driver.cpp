#include "render/Context.h"
#include "render/interactive/View.h"
#include "output/Frames.h"
