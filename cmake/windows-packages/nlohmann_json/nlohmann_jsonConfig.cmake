include(${CMAKE_CURRENT_LIST_DIR}/../header-only.cmake)
vexilon_host_headers(nlohmann_json::nlohmann_json nlohmann)
