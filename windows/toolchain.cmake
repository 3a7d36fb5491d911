# Cross-building for 64-bit Windows with Debian's mingw-w64, used by the
# windows presets and by scripts/build-windows-deps for the libraries.
#
# The compilers with POSIX threads: the default win32 thread model of GCC 12
# has no std::thread or std::mutex. Libraries, headers and CMake packages are
# looked for only under the cross compiler's own root and the prefix
# scripts/build-windows-deps installs into (build/deps/windows), never in the
# system's /usr, whose headers and libraries are Linux's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_AR ${mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${mingw}-strip CACHE FILEPATH "")  # cpack strips the .exe

set(ISOBLOCKS_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/deps/windows" CACHE PATH
    "Prefix of the libraries scripts/build-windows-deps builds")
get_filename_component(ISOBLOCKS_WINDOWS_DEPS "${ISOBLOCKS_WINDOWS_DEPS}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${ISOBLOCKS_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no DLL of the compiler's (libstdc++, libgcc,
# libwinpthread): everything linked statically, so it imports only Windows'
# own DLLs. GCC may keep 32-byte vectors on a stack that Windows aligns to 16
# bytes only; unaligned moves for them cost nothing on processors with AVX2.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
