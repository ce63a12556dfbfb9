# The Windows build: Unicode Win32 calls, zlib linked in, and nothing that runs only on Linux.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
set(ZLIB_USE_STATIC_LIBS ON)
set(VEXILON_BUILD_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(VEXILON_FUZZ_TESTS OFF CACHE BOOL "" FORCE)
