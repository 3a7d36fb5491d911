// The settings folder of a test on Windows: APPDATA, which Windows always sets.
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "support/settings_root.h"

namespace {

std::wstring SavedValue;  // APPDATA as it was

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(),
                                           int(wide.size()));
    wide.resize(size_t(length > 0 ? length : 0));
    return wide;
}

}  // namespace

void SetSettingsRoot(const std::string& root) {
    const wchar_t* value = _wgetenv(L"APPDATA");
    SavedValue = value ? value : L"";
    _wputenv_s(L"APPDATA", Wide(root).c_str());
}

void RestoreSettingsRoot() {
    _wputenv_s(L"APPDATA", SavedValue.c_str());
}
