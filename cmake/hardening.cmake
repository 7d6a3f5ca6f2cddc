# The flags every program is built with: the hardening of an optimised build (what Debian's
# dpkg-buildflags gives with hardening=+all; a stack protector and fortified functions on Windows)
# and the mapping that keeps the build's folders out of what it makes. The project includes it, and
# tools/build_windows.sh includes it into the cross-built SDL's project too.
include_guard(GLOBAL)

option(KORVELA_HARDENING
  "Harden optimised builds: stack protector, fortified functions, full RELRO, PIE" ON)

# File names compiled in (__FILE__) and those in the debug information name the source folder ".",
# so two clones in different folders build the same bytes. A build folder outside the source
# folder is mapped as well, to "build". The sanitizers' reports keep the files' real paths: what
# they build is never shipped.
if(NOT KORVELA_SANITIZE)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${CMAKE_BINARY_DIR}" NORMALIZE korvela_binary_inside)
  if(NOT korvela_binary_inside)
    add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  endif()
endif()
# __DATE__ and __TIME__ would differ from build to build.
add_compile_options(-Wdate-time)

# The sanitizers and the page's WebAssembly have protections of their own, which these would get
# in the way of or do not apply to.
if(NOT KORVELA_HARDENING OR KORVELA_SANITIZE OR KORVELA_WEB OR EMSCRIPTEN)
  return()
endif()

# _FORTIFY_SOURCE works only where the compiler optimises, and a debug build is for debugging:
# only the optimised configurations are hardened.
set(korvela_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
set(korvela_executable $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
add_compile_options(-Wformat -Werror=format-security
  "$<${korvela_optimised}:-fstack-protector-strong;-D_FORTIFY_SOURCE=2>")

if(WIN32)
  # The compiler driver links libssp, the stack protector's and the fortified functions' checks,
  # for -fstack-protector-strong at the link; windows.cmake links statically, so the program
  # still needs only Windows' own DLLs. ASLR with a 64-bit address space and DEP are the
  # linker's defaults; named here so that they stay. (Control Flow Guard needs a compiler and
  # linker that mingw-w64's GCC and binutils are not.)
  add_link_options("$<${korvela_optimised}:-fstack-protector-strong>"
    "$<$<AND:${korvela_optimised},${korvela_executable}>:LINKER:--dynamicbase,--high-entropy-va,--nxcompat>")
  return()
endif()

add_compile_options("$<${korvela_optimised}:-fstack-clash-protection>")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  add_compile_options("$<${korvela_optimised}:-fcf-protection>")
endif()
# Full RELRO: the relocations are resolved at start and their table made read-only. Programs
# are position-independent, so that ASLR moves them too: their code, static libraries' included,
# is compiled for it.
set(korvela_not_shared
  $<NOT:$<IN_LIST:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY$<SEMICOLON>MODULE_LIBRARY>>)
add_compile_options("$<$<AND:${korvela_optimised},${korvela_not_shared}>:-fPIE>")
add_link_options("$<${korvela_optimised}:LINKER:-z,relro,-z,now>"
  "$<$<AND:${korvela_optimised},${korvela_executable}>:-pie>")
