# The web page: the shared front end in the web shell, built by Emscripten
# into www/ (game.js, game.wasm with the data packed in, our index.html), and
# what makes it an installable game that plays offline: its manifest, its
# icons drawn by the game's own icon tool, and a service worker that keeps
# this version's files. Included from frontend/CMakeLists.txt, whose source
# lists it uses.
set(_web_dir ${CMAKE_CURRENT_LIST_DIR})
set(SANDTOMB_WEB_ROOT ${CMAKE_BINARY_DIR}/www CACHE INTERNAL "Where the web pages are built")

add_executable(sandtomb_web ${SANDTOMB_FRONTEND_PORTABLE} ${SANDTOMB_FRONTEND_HOST} src/openal_linked.cpp
  ${_web_dir}/web_main.cpp ${_web_dir}/web_storage.cpp)
target_include_directories(sandtomb_web PRIVATE src ${_web_dir})
target_link_libraries(sandtomb_web PRIVATE engine sandtomb_game)
sandtomb_host_headers(sandtomb_web PREFIXED glm FLAT stb)
sandtomb_pack_web_data(sandtomb_web)
set_target_properties(sandtomb_web PROPERTIES OUTPUT_NAME game SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SANDTOMB_WEB_ROOT})
# Its own page: the generated .html does not survive -O2 and above.
target_link_options(sandtomb_web PRIVATE ${SANDTOMB_WEB_LINK_OPTIONS} -lopenal -sEXPORTED_RUNTIME_METHODS=ccall)

# The icon tool, run under node at build time: the page's icons at the
# sizes a phone asks for.
add_executable(sandtomb_web_icons tools/make_icons.cpp src/image_util.cpp)
target_include_directories(sandtomb_web_icons PRIVATE src)
sandtomb_host_headers(sandtomb_web_icons FLAT stb)
target_link_options(sandtomb_web_icons PRIVATE ${SANDTOMB_NODE_FILES_PROGRAM})
set_target_properties(sandtomb_web_icons PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(_web_icon_sizes 48 192 512)
set(_web_icons "")
foreach(size ${_web_icon_sizes})
  list(APPEND _web_icons ${SANDTOMB_WEB_ROOT}/icons/${size}/sandtomb.png)
endforeach()

find_program(SANDTOMB_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(OUTPUT ${_web_icons}
  COMMAND ${SANDTOMB_NODE} $<TARGET_FILE:sandtomb_web_icons> ${SANDTOMB_WEB_ROOT}/icons ${_web_icon_sizes}
  DEPENDS sandtomb_web_icons COMMENT "Drawing the page's icons" VERBATIM)

# The page's files, then the service worker that names them by their sums.
set(_web_page_files index.html manifest.webmanifest)
set(_web_page_sources "")
foreach(f ${_web_page_files})
  list(APPEND _web_page_sources ${_web_dir}/${f})
endforeach()
add_custom_command(OUTPUT ${SANDTOMB_WEB_ROOT}/sw.js ${SANDTOMB_WEB_ROOT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${_web_page_sources} ${SANDTOMB_WEB_ROOT}/
  COMMAND ${CMAKE_COMMAND} -E copy ${SANDTOMB_FONT_LICENSE} ${SANDTOMB_WEB_ROOT}/
  COMMAND ${SANDTOMB_NODE} ${_web_dir}/make_service_worker.mjs ${_web_dir}/service_worker.js ${SANDTOMB_WEB_ROOT}
  DEPENDS sandtomb_web ${_web_icons} ${_web_page_sources} ${_web_dir}/make_service_worker.mjs
          ${_web_dir}/service_worker.js
  COMMENT "The page's files and its service worker" VERBATIM)
add_custom_target(sandtomb_web_page ALL DEPENDS ${SANDTOMB_WEB_ROOT}/sw.js)
