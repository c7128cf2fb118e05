#pragma once
// #include "interactive/View.h"
#include <render/interactive/View.h>
