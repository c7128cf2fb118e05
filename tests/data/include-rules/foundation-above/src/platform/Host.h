#pragma once
#include "foundation/String.h"
