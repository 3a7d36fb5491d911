// Standard output and error of the Windows game. The game is a windowed
// program (no console window of its own opens when it is double-clicked),
// and Windows starts such a program with no standard output or error unless
// whoever started it handed it some (a pipe, a file): --help, --version, a
// bad command line and every error line would go nowhere. So before main,
// each of the two that has no handle is sent
//   - to the console of the program that started the game, when there is one
//     (started from a Command Prompt or PowerShell), else
//   - to isoblocks.log in the settings folder (SettingsFolder), made anew on
//     each such start, so that a double-clicked game that fails still leaves
//     its reason where the player can find it. A log that stays empty is
//     removed when the program ends.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "gfx/platform/files.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/windows/wide.h"

namespace {

std::string LogPath;  // the log file standard output went to, or empty

// True when the stream's handle leads somewhere: a console, a pipe or a file.
bool HasHandle(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void RemoveEmptyLog() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::error_code code;
    if (std::filesystem::file_size(FilePath(LogPath), code) != 0 || code) return;
    std::fclose(stdout);
    std::fclose(stderr);
    std::filesystem::remove(FilePath(LogPath), code);
}

// Sends `stream` (standard output or error, descriptor `number`) to the file
// or device at `path`. A stream that had no handle at start has no
// descriptor either. Where the C library refuses to reopen such a stream
// (Wine's does), the descriptor is set up first and the stream pointed at it
// (the C library of this toolchain is msvcrt, whose FILE is public).
bool Reopen(std::FILE* stream, int number, const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (_wfreopen(wide.c_str(), L"w", stream)) return true;
    const int file =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (file < 0) return false;
    const bool moved = _dup2(file, number) == 0;
    _close(file);
    if (moved) stream->_file = number;
    return moved;
}

bool OpenLog() {
    const std::string folder = SettingsFolder();
    if (folder.empty()) return false;
    std::error_code code;
    std::filesystem::create_directories(FilePath(folder), code);
    LogPath = folder + "isoblocks.log";
    if (!Reopen(stdout, 1, LogPath)) {
        LogPath.clear();
        return false;
    }
    std::atexit(RemoveEmptyLog);
    return true;
}

void RouteOutput() {
    const bool output = HasHandle(STD_OUTPUT_HANDLE);
    const bool error = HasHandle(STD_ERROR_HANDLE);
    if (output && error) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output) Reopen(stdout, 1, "CONOUT$");
        if (!error) Reopen(stderr, 2, "CONOUT$");
        return;
    }
    if (!output && !OpenLog()) return;
    // Standard error goes where standard output goes: one file, in order.
    if (!error && _dup2(_fileno(stdout), 2) == 0) stderr->_file = 2;
}

// Runs before main, in the one executable that links this file.
[[maybe_unused]] const bool Routed = (RouteOutput(), true);

}  // namespace
