#pragma once
#include <shell/Shell.h>
