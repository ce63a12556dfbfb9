# The folder that the tests' temporary folders go into for one run of the suite (their TMPDIR):
# emptied before the first test (MODE=make); after the last (MODE=check) removed, or kept and
# named with what is in it when a test left a folder of its own there.
# Run as: cmake -DFOLDER=<folder> -DMODE=make|check -P temp_folder.cmake
cmake_minimum_required(VERSION 3.25)
if(MODE STREQUAL "make")
    file(REMOVE_RECURSE "${FOLDER}")
    file(MAKE_DIRECTORY "${FOLDER}")
    return()
endif()
file(GLOB left RELATIVE "${FOLDER}" "${FOLDER}/vexilon-test-*")
if(left)
    list(JOIN left "\n  " text)
    message(FATAL_ERROR "tests left folders of their own in ${FOLDER}:\n  ${text}")
endif()
file(REMOVE_RECURSE "${FOLDER}")
