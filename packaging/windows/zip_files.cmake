# Run by CPack on the zip's staged tree, before it is packed: strips the DLLs as the programs are.
file(GLOB_RECURSE dlls ${CPACK_TEMPORARY_DIRECTORY}/*.dll)
foreach(dll ${dlls})
    execute_process(COMMAND ${CPACK_VEXILON_STRIP} ${dll} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
