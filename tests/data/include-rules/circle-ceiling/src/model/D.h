#pragma once
#include "model/E.h"
