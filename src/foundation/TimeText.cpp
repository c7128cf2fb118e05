// Elapsed-time texts and the processor time of the process.
#include "foundation/TimeText.h"

#include <cstdio>
#include <ctime>

String FormatTimeHMS(unsigned int seconds) {
    if (seconds == 0)
        return String("- - : - - : - -");
    char text[32];
    std::snprintf(text, sizeof text, "%2u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return String(text);
}

double GetProcessSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}
