// gfx/processor_plain.cpp — for builds that target no SSE2 (the top
// CMakeLists.txt): the program has the one-pixel loops alone.
#include "gfx/processor.h"

bool ProgramHasSse2() {
    return false;
}
