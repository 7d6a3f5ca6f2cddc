# Cross-building for 64-bit Windows with Debian's mingw-w64. The -posix compilers are the ones
# whose C++ library has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVELA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVELA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVELA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVELA_MINGW}-windres)

# Headers, libraries and CMake packages come from the mingw tree (or a package's folder named
# outright, as SDL2_DIR names the cross-built SDL's), programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KORVELA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
