// Elapsed-time texts and the processor time of the process.
#pragma once

#include "foundation/String.h"

// "%2u:%02u:%02u" of hours, minutes and seconds; "- - : - - : - -" for 0.
String FormatTimeHMS(unsigned int seconds);

// Processor time used by the process so far, in seconds.
double GetProcessSeconds();
