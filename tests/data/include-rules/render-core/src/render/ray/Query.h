#pragma once
#include "render/Context.h"
