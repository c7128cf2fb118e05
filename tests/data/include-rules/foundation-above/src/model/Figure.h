#pragma once
#include "foundation/Vector.h"
