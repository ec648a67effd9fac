# Builds the page whenever one of its sources changes, and turns the result into ${embedded_assets}.

cmake_path(GET PROJECT_SOURCE_DIR PARENT_PATH repository)
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
  "${repository}/web/src/*" "${repository}/web/public/*" "${repository}/web/plugins/*" "${PROJECT_SOURCE_DIR}/config/icons/*")
set(web_build "${CMAKE_BINARY_DIR}/web")
set(embedded_assets "${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp")

add_custom_command(
  OUTPUT "${embedded_assets}"
  COMMAND "${repository}/node_modules/.bin/vite" build web --outDir "${web_build}" --logLevel warn
  COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${web_build}" "-DOUTPUT=${embedded_assets}"
          -P "${CMAKE_CURRENT_LIST_DIR}/embed_assets.cmake"
  DEPENDS ${web_sources}
          "${repository}/web/index.html"
          "${repository}/web/print.html"
          "${repository}/web/vite.config.ts"
          "${repository}/package-lock.json"
          "${CMAKE_CURRENT_LIST_DIR}/embed_assets.cmake"
  WORKING_DIRECTORY "${repository}"
  COMMENT "Building the page"
  VERBATIM)
