# The libraries of the browser build, compiled here from Debian's source
# packages (scripts/fetch-web-sources puts them in build/deps): the emscripten
# compiler can link none of the system's x86-64 libraries, and its own ports
# download from the internet. They stand in under the names the native build
# finds them by, so png/ links them the same way:
#   PkgConfig::LIBDEFLATE  libdeflate's lib/*.c (inflating, CRC-32)
#   ZLIB::ZLIB             zlib's core files (the PNG writer's compress2; the
#                          zlib inflating choice)
#   CLI11::CLI11           CLI11's headers, from the system (header only)
set(ISOBLOCKS_DEPS_SOURCE "${CMAKE_SOURCE_DIR}/build/deps" CACHE PATH
    "Folder holding the libdeflate and zlib sources of the browser build")

set(libdeflate_root ${ISOBLOCKS_DEPS_SOURCE}/libdeflate)
set(zlib_root ${ISOBLOCKS_DEPS_SOURCE}/zlib)
foreach(header ${libdeflate_root}/libdeflate.h ${zlib_root}/zlib.h)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "No ${header}: run scripts/fetch-web-sources first")
  endif()
endforeach()

file(GLOB libdeflate_sources ${libdeflate_root}/lib/*.c ${libdeflate_root}/lib/*/cpu_features.c)
add_library(web_libdeflate STATIC ${libdeflate_sources})
target_include_directories(web_libdeflate SYSTEM PUBLIC ${libdeflate_root})
target_compile_options(web_libdeflate PRIVATE -w -O2)
add_library(PkgConfig::LIBDEFLATE ALIAS web_libdeflate)

set(zlib_files adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_files PREPEND ${zlib_root}/)
list(TRANSFORM zlib_files APPEND .c)
add_library(web_zlib STATIC ${zlib_files})
target_include_directories(web_zlib SYSTEM PUBLIC ${zlib_root})
target_compile_options(web_zlib PRIVATE -w -O2)
add_library(ZLIB::ZLIB ALIAS web_zlib)

include(cmake/cli11_headers.cmake)

# CLI11 reports a bad command line by throwing, which wasm catches only when
# both the compiling and the linking ask for it. Only the file that parses the
# command line is compiled for it (game/CMakeLists.txt), so catching costs the
# rest of the game nothing.
target_link_options(CLI11::CLI11 INTERFACE -fexceptions)
