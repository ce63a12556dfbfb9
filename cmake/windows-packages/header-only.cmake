# The header-only libraries from the host's /usr/include, for the mingw build: their own CMake
# packages would put all of /usr/include on the include path, whose glibc headers break mingw's.
# Only their folders are copied into the build tree and put on the path instead.
# vexilon_host_headers(TARGET FOLDER): TARGET gets /usr/include/FOLDER alone.
function(vexilon_host_headers target folder)
    if(TARGET ${target})
        return()
    endif()
    set(root "${CMAKE_BINARY_DIR}/host-headers/${folder}")
    if(NOT EXISTS "/usr/include/${folder}")
        message(FATAL_ERROR "/usr/include/${folder} is missing; run scripts/install-deps")
    endif()
    file(COPY "/usr/include/${folder}" DESTINATION "${root}")
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${root}")
endfunction()
