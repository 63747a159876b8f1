# The web page: the shared front end in the web shell, built by Emscripten
# into www/ (game.js, game.wasm with the data packed in, our index.html).
# Included from frontend/CMakeLists.txt, whose source lists it uses.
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

add_custom_command(TARGET sandtomb_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${_web_dir}/index.html ${SANDTOMB_WEB_ROOT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${SANDTOMB_FONT_LICENSE} ${SANDTOMB_WEB_ROOT}/
  VERBATIM)
set_property(TARGET sandtomb_web APPEND PROPERTY LINK_DEPENDS ${_web_dir}/index.html)
