# The libraries of the 64-bit Windows build, built static from Debian's source
# packages by scripts/build-windows-deps into the prefix the toolchain names
# (windows/toolchain.cmake). They stand in under the names the Linux build
# finds them by, so the subsystems link them the same way:
#   PkgConfig::LIBDEFLATE  lib/libdeflate.a (PNG inflating)
#   ZLIB::ZLIB             lib/libz.a (the PNG writer's compressing)
#   PkgConfig::inih        lib/libinih.a (the settings file)
#   SDL2::SDL2, SDL2_mixer::SDL2_mixer   SDL's static libraries, by their CMake packages
#   CLI11::CLI11           CLI11's headers, from the system (header only)
if(NOT EXISTS ${ISOBLOCKS_WINDOWS_DEPS}/.built-SDL2_mixer)
  message(FATAL_ERROR "No libraries in ${ISOBLOCKS_WINDOWS_DEPS}: run scripts/build-windows-deps first")
endif()

function(isoblocks_windows_library target file)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${ISOBLOCKS_WINDOWS_DEPS}/lib/${file})
  target_include_directories(${target} SYSTEM INTERFACE ${ISOBLOCKS_WINDOWS_DEPS}/include)
endfunction()
isoblocks_windows_library(PkgConfig::LIBDEFLATE libdeflate.a)
isoblocks_windows_library(ZLIB::ZLIB libz.a)
isoblocks_windows_library(PkgConfig::inih libinih.a)

if(ISOBLOCKS_GAME OR ISOBLOCKS_TESTS)
  find_package(SDL2 REQUIRED CONFIG)
  find_package(SDL2_mixer REQUIRED CONFIG)
  # The static mixer's package names only its -static target.
  if(NOT TARGET SDL2_mixer::SDL2_mixer)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer::SDL2_mixer-static)
  endif()
endif()

include(cmake/cli11_headers.cmake)
