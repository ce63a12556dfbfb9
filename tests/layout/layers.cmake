# The layers of the source tree, as their includes show them:
# - only core/files/<platform>/ and core/process/<platform>/ include a header of the system
#   (<unistd.h>, <sys/stat.h>, <windows.h>, ...); everything else includes standard C++, Qt or
#   the libraries the build names, so that another platform needs only a folder of its own;
# - core/, cli/ and ui/ include only their own headers and those of the layers they link: the
#   core none, the tool and the window the core's, and neither the other's (tests/ and bench/ may
#   include any);
# - inside core/, a folder includes only itself and the folders before it in core_order, so that
#   the flows stay above the formats they read and write, and nothing below calls back up.
# Run as: cmake -DROOT=<source folder> -P layers.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/core/*.cpp" "${ROOT}/core/*.h"
     "${ROOT}/cli/*.cpp" "${ROOT}/cli/*.h" "${ROOT}/ui/*.cpp" "${ROOT}/ui/*.h")
set(found "")
set(core_order base rom tables patch stats files process flows mods)
set(layers core cli ui tests bench)
set(core_reaches core)
set(cli_reaches core cli)
set(ui_reaches core ui)
foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
            set(header "${CMAKE_MATCH_1}")
            # A C++ header has no ending; of the headers that have one, only the libraries' count.
            if(NOT source MATCHES "^core/(files|process)/[^/]+/" AND header MATCHES "[./]"
               AND NOT header MATCHES "^(zlib\\.h|CLI/|nlohmann/)")
                list(APPEND found "${source}: <${header}>, a header of the system")
            endif()
            continue()
        endif()
        string(REGEX MATCH "^[^/]+" own_layer "${source}")
        if(line MATCHES "\"([^/\"]+)/" AND CMAKE_MATCH_1 IN_LIST layers
           AND NOT CMAKE_MATCH_1 IN_LIST ${own_layer}_reaches)
            list(APPEND found "${source}: a header of ${CMAKE_MATCH_1}/")
        elseif(source MATCHES "^core/([^/]+)/" AND line MATCHES "\"core/([^/\"]*)/")
            set(folder "${CMAKE_MATCH_1}")
            string(REGEX MATCH "^core/[^/]+" own "${source}")
            string(REPLACE "core/" "" own "${own}")
            list(FIND core_order "${own}" own_place)
            list(FIND core_order "${folder}" place)
            if(own_place EQUAL -1 OR place EQUAL -1 OR place GREATER own_place)
                list(APPEND found "${source}: a header of core/${folder}/")
            endif()
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
