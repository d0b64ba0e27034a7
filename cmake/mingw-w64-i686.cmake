# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686-posix), its tests
# run under Wine (tools/wine-run.sh). The flags the arithmetic and the fault handling need are
# set in CMakeLists.txt for every Windows build, not here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TSIFROMER_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TSIFROMER_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TSIFROMER_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TSIFROMER_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TSIFROMER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
