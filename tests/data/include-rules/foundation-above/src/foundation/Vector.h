#pragma once
#include "platform/Host.h"
