#pragma once
#include "render/final/Pass.h"
#include "ray/Query.h"
#include "render/Shade.hpp"
