#include "../../app/Project.h"
