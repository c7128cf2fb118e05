#pragma once
#include "render/final/Pass.h"
