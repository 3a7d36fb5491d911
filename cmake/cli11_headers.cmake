# CLI11::CLI11 for the cross builds (web/dependencies.cmake,
# windows/dependencies.cmake): CLI11 is header only, and its headers hold no
# machine code, so they use the system's. Their include root holds one link,
# to /usr/include/CLI, so no other system header can shadow the target's own
# (libc++ and musl for wasm, mingw-w64's for Windows).
set(CLI11_HEADERS /usr/include/CLI CACHE PATH "Folder of CLI11's headers (CLI.hpp)")
if(NOT EXISTS ${CLI11_HEADERS}/CLI.hpp)
  message(FATAL_ERROR "No ${CLI11_HEADERS}/CLI.hpp: install libcli11-dev (scripts/install-deps web or windows)")
endif()
set(cli11_root ${CMAKE_BINARY_DIR}/include/cli11)
file(MAKE_DIRECTORY ${cli11_root})
file(CREATE_LINK ${CLI11_HEADERS} ${cli11_root}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${cli11_root})
