# Which headers each layer's sources reach at all, asked of the compiler with the include folders
# the build compiles them with: their own layer's and those of the layers they link, and no other.
# A source that includes a header of another layer is then refused by the build itself.
# Run as: cmake -DCXX=<compiler> -DWORK=<folder> -Dcore=<dirs> -Dcli=<dirs> [-Dui=<dirs>]
#         -P reach.cmake

# Layer, header, and whether its sources reach it.
set(cases
    "core core/rom/rom_image.h     reached"
    "core ui/main_window.h         refused"
    "core cli/cli_app.h            refused"
    "core tests/support/temp_dir.h refused"
    "core bench/paired_timing.h    refused"
    "cli  core/rom/rom_image.h     reached"
    "cli  cli/cli_app.h            reached"
    "cli  ui/main_window.h         refused"
    "ui   core/rom/rom_image.h     reached"
    "ui   ui/main_window.h         reached"
    "ui   cli/cli_app.h            refused")

set(found "")
foreach(case IN LISTS cases)
    separate_arguments(case UNIX_COMMAND "${case}")
    list(GET case 0 layer)
    list(GET case 1 header)
    list(GET case 2 expected)
    if(NOT DEFINED ${layer})
        continue() # a build without that layer
    endif()
    set(flags "")
    foreach(dir IN LISTS ${layer})
        list(APPEND flags "-I${dir}")
    endforeach()
    set(probe "${WORK}/${layer}_reach.cpp")
    file(WRITE "${probe}" "#if __has_include(\"${header}\")\nreached\n#else\nrefused\n#endif\n")
    execute_process(COMMAND "${CXX}" -E -P -x c++ ${flags} "${probe}" OUTPUT_VARIABLE output
                    RESULT_VARIABLE status)
    string(STRIP "${output}" actual)
    if(NOT status EQUAL 0 OR NOT actual STREQUAL expected)
        list(APPEND found "${layer}/ sources, \"${header}\": ${expected} expected, ${actual} found")
    endif()
endforeach()
if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "the include folders let a layer reach what it may not, or miss its own:\n"
                        "  ${text}")
endif()
