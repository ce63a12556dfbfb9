# The test suites that hold for Windows, cross-built. GoogleTest is built from Debian's source of
# it; scripts/test-windows runs each suite as one wine process, since a wine start costs about a
# second and ctest's one process per case would cost that for every case.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
# It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock itself; its headers are
# system headers to the suites, whose warnings are the project's alone.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

add_library(vexilon_test_support STATIC ${vexilon_test_support_sources})
target_link_libraries(vexilon_test_support PUBLIC vexilon_core PRIVATE vexilon_warnings)

# No case is listed for ctest: the suites run whole under wine.
function(gtest_discover_tests)
endfunction()
function(vexilon_test_environment)
endfunction()

function(vexilon_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE vexilon_test_support vexilon_warnings GTest::gtest_main
                          GTest::gmock ${T_LIBS})
    # One exe with no DLL beside it, as the tool.
    target_link_options(${name} PRIVATE -static)
endfunction()

foreach(suite rom tables patch stats mods windows)
    add_subdirectory(${suite})
endforeach()
if(VEXILON_BUILD_UI)
    add_subdirectory(ui)
endif()
