#include "ui/Shell.h"
