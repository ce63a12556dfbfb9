# Fails when a source of core/, cli/ or ui/ outside core/files/<platform>/ includes a header of
# the system (<unistd.h>, <sys/stat.h>, <windows.h>, ...): everything else is standard C++, Qt or
# the libraries the build names, so that another platform needs only a folder of its own.
# Run as: cmake -DROOT=<source folder> -P platform_headers.cmake
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/core/*.cpp" "${ROOT}/core/*.h"
     "${ROOT}/cli/*.cpp" "${ROOT}/cli/*.h" "${ROOT}/ui/*.cpp" "${ROOT}/ui/*.h")
set(found "")
foreach(source IN LISTS sources)
    if(source MATCHES "^core/files/[^/]+/")
        continue()
    endif()
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
        # A C++ header has no ending; of the headers that have one, only the libraries' count.
        if(header MATCHES "[./]" AND NOT header MATCHES "^(zlib\\.h|CLI/|nlohmann/)")
            list(APPEND found "${source}: <${header}>")
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "system headers outside core/files/<platform>/:\n  ${text}")
endif()
