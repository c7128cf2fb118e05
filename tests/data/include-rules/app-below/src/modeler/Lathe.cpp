#include "app/Project.h"
