# vexilon_include_root(FOLDER VAR): sets VAR to a folder of the build that holds only a link named
# FOLDER to the source folder of that name. A target that gives it to its users lets them include
# "FOLDER/..." and nothing beside it, so that a layer's sources reach the headers of the layers
# they link and of no other. Every header is reached through its layer's link alone, one path each.
function(vexilon_include_root folder var)
    set(root "${CMAKE_BINARY_DIR}/include/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    set(${var} "${root}" PARENT_SCOPE)
endfunction()
