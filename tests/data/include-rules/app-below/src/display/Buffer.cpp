#include "app/Project.h"
#include "display/Buffer.h"
