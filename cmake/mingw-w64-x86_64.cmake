# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXILON_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VEXILON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXILON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXILON_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw sysroot and the prefixes given in CMAKE_PREFIX_PATH
# (the Qt built for mingw); programs run at build time come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VEXILON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

