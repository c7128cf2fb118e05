#pragma once
#include "model/A.h"
