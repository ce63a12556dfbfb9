# The Windows build: Unicode Win32 calls, zlib linked in, and nothing that runs only on Linux.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
set(ZLIB_USE_STATIC_LIBS ON)
set(VEXILON_BUILD_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(VEXILON_FUZZ_TESTS OFF CACHE BOOL "" FORCE)
# The Qt built for mingw lies outside the mingw sysroot, and finds its moc, rcc and uic in the
# host's Qt of the same version.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
if(CMAKE_HOST_UNIX AND NOT DEFINED QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
    execute_process(COMMAND gcc -dumpmachine OUTPUT_VARIABLE host_triple
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_triple}/cmake)
endif()
