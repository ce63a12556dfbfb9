# vexilon_find_fuzz_clang(): sets the cache variable VEXILON_FUZZ_CXX to the newest clang++-N on
# the PATH (or plain clang++) that links a libFuzzer target with the sanitizers; each release
# ships clang-N for its own N, and libFuzzer only with libclang-rt-N-dev. A clang that was found
# is kept, and one given with -DVEXILON_FUZZ_CXX=... is taken as it is; without one, the search
# runs again on the next configure, so that a clang installed since is found.
function(vexilon_find_fuzz_clang)
    if(VEXILON_FUZZ_CXX)
        return()
    endif()
    set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/fuzz_clang_probe)
    set(probe ${probe_dir}/probe.cpp)
    file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\n"
         "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    set(names clang++)
    foreach(version RANGE 14 40)
        list(PREPEND names clang++-${version})
    endforeach()
    foreach(name ${names})
        unset(compiler)
        find_program(compiler ${name} NO_CACHE)
        if(NOT compiler)
            continue()
        endif()
        execute_process(COMMAND ${compiler} -fsanitize=fuzzer,address,undefined ${probe}
                                -o ${probe_dir}/probe
                        RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
        if(NOT failed)
            set(VEXILON_FUZZ_CXX ${compiler} CACHE FILEPATH "clang++ for the libFuzzer targets")
            return()
        endif()
    endforeach()
endfunction()
