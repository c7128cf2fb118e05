// Vesk 3D Animation: the program's entry point.
#include "platform/StringTable.h"

#include <cstdio>

int main() {
    std::printf("%s\n", FindStringText(104));
    return 0;
}
