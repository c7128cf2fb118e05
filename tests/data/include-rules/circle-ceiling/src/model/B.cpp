#include "model/B.h"
#include "C.h"
