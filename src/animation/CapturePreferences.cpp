#include "animation/CapturePreferences.h"

float CaptureRate = 0;
String CaptureDriver;
