#pragma once
#include "framework/Frame.h"
