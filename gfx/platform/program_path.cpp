// The program's directory and the window's caption, from the path of the
// running executable that the system's piece gives (ExecutablePath,
// gfx/platform/backend.h). Linked by the desktop backends.
#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

std::string ProgramDirectory() {
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string ProgramName() {
    std::string name = ExecutablePath();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::string("isoblocks") : name;
}
