# Cross-build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# variant, which std::thread and friends need). The C and C++ runtimes are
# linked in statically, so the programs depend on Windows' own DLLs only.
# Tests run through Wine (CTest and gtest_discover_tests use the emulator).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOLVANE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOLVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOLVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KOLVANE_MINGW_PREFIX}-windres)
set(CMAKE_AR ${KOLVANE_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KOLVANE_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

# The cross-built GoogleTest is installed under the build folder (see
# scripts/build-windows) and passed in through CMAKE_PREFIX_PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${KOLVANE_MINGW_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KOLVANE_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KOLVANE_WINE})
