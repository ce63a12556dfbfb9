include(${CMAKE_CURRENT_LIST_DIR}/../header-only.cmake)
vexilon_host_headers(CLI11::CLI11 CLI)
