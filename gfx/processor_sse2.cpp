// gfx/processor_sse2.cpp — for builds that target SSE2 (the top
// CMakeLists.txt): the program has SSE2 loops, and every processor it runs on
// runs them. Elsewhere gfx/processor_plain.cpp.
#include "gfx/processor.h"

bool ProgramHasSse2() {
    return true;
}
