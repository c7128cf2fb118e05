#pragma once
#include "render/RenderInfo.h"
