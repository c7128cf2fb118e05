#pragma once
#include "model/D.h"
