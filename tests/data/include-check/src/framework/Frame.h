#pragma once
#include "app/ui/Shell.h"
