// The settings folder on Windows: isoblocks in the user's roaming application
// data folder (gfx/platform/platform.h). The APPDATA variable names that
// folder in every Windows session and is asked first, so that a test or a
// portable set-up can point the game elsewhere, as XDG_CONFIG_HOME does on
// Linux; without it the shell says where the folder is.
#include <shlobj.h>
#include <windows.h>

#include <cwchar>
#include <string>

#include "gfx/platform/platform.h"
#include "gfx/platform/windows/wide.h"

namespace {

// "C:\..." or "\\server\...": a folder that does not depend on the current one.
bool IsAbsolute(const wchar_t* path) {
    const bool drive =
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool share = path[0] == L'\\' && path[1] == L'\\';
    return drive || share;
}

std::wstring RoamingAppData() {
    const wchar_t* variable = _wgetenv(L"APPDATA");
    if (variable && IsAbsolute(variable)) return variable;
    wchar_t* known = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) folder = known;
    CoTaskMemFree(known);
    return folder;
}

}  // namespace

std::string SettingsFolder() {
    const std::wstring folder = RoamingAppData();
    if (folder.empty()) return std::string();
    std::string path = ForwardSlashes(Utf8FromWide(folder));
    if (path.back() != '/') path += '/';
    return path + "isoblocks/";
}
