#include "foundation/Vector.h"
#include "model/Figure.h"
