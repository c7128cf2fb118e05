#pragma once
#include "display/Buffer.h"
