# The WebAssembly build (Emscripten): GoogleTest from Debian's source package,
# test programs that run under node, and host headers without host libc.

# The toolchain's clang 14 warns that its libc++'s experimental coroutines
# (engine/coroutine.h) go in the next release; this toolchain keeps them.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Link options of a program that runs under node (the tests and checks).
# Binaryen's full optimisation at link costs up to a minute a test program
# and buys them little: they link at -O1 (their code is still compiled at
# the build type's level).
set(SANDTOMB_NODE_PROGRAM -O1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    --pre-js ${CMAKE_CURRENT_LIST_DIR}/node_wasm_from_disk.js)
# ... one that reads and writes the real files (levels, temporary folders)
# through node, and grows its memory as the solver needs.
set(SANDTOMB_NODE_FILES_PROGRAM ${SANDTOMB_NODE_PROGRAM} -sNODERAWFS=1 -sMAXIMUM_MEMORY=4GB)

# GoogleTest built from source with the same toolchain; the tests only.
if(SANDTOMB_TESTS)
  set(SANDTOMB_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source (Debian's googletest package)")
  if(NOT EXISTS ${SANDTOMB_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest source in ${SANDTOMB_GTEST_SOURCE} (run scripts/deps.sh web)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${SANDTOMB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Every test program is such a program. GoogleTest names its targets
  # GTest::gtest and GTest::gtest_main itself.
  target_link_options(gtest_main INTERFACE ${SANDTOMB_NODE_FILES_PROGRAM})
endif()

# sandtomb_host_headers(target [PREFIXED name...] [FLAT name...]): lets
# target include header-only host packages without putting /usr/include, and
# with it the host's libc headers, on its search path. PREFIXED folders are
# included by their name (glm: <glm/glm.hpp>), FLAT ones by their contents
# (stb: <stb_truetype.h>).
function(sandtomb_host_headers target)
  cmake_parse_arguments(arg "" "" "PREFIXED;FLAT" ${ARGN})
  set(linked ${CMAKE_BINARY_DIR}/host-include)
  foreach(name ${arg_PREFIXED} ${arg_FLAT})
    if(NOT IS_DIRECTORY /usr/include/${name})
      message(FATAL_ERROR "/usr/include/${name} is missing (run scripts/deps.sh web)")
    endif()
  endforeach()
  foreach(name ${arg_PREFIXED})
    file(MAKE_DIRECTORY ${linked})
    file(CREATE_LINK /usr/include/${name} ${linked}/${name} SYMBOLIC)
    target_include_directories(${target} SYSTEM PRIVATE ${linked})
  endforeach()
  foreach(name ${arg_FLAT})
    target_include_directories(${target} SYSTEM PRIVATE /usr/include/${name})
  endforeach()
endfunction()

# The page's build type is built whole at link (the toolchain's libraries
# too, from its LTO cache): code no caller reaches across files goes, 15 KB
# of the page's gzipped wasm. The hint's timing is built the same way.
add_compile_options($<$<CONFIG:MinSizeRel>:-flto>)
add_link_options($<$<CONFIG:MinSizeRel>:-flto>)

# The page's allocator: emmalloc is 3 KB (gzipped) smaller than dlmalloc.
set(SANDTOMB_WEB_MALLOC -sMALLOC=emmalloc)

# Link options of a page (the game's, and the empty one it is measured against).
set(SANDTOMB_WEB_LINK_OPTIONS -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web ${SANDTOMB_WEB_MALLOC})

# sandtomb_shrink_page(target): after the link, the page's JavaScript
# compressed and its local names shortened by terser (web/minify, installed by
# scripts/deps.sh web: Emscripten 3.1.6 only strips its whitespace), and its
# wasm optimised once more by binaryen until nothing changes (2 KB gzipped).
set(SANDTOMB_TERSER ${PROJECT_SOURCE_DIR}/web/minify/node_modules/terser/bin/terser)
function(sandtomb_shrink_page target)
  if(NOT EXISTS ${SANDTOMB_TERSER})
    message(FATAL_ERROR "No terser in web/minify/node_modules (run scripts/deps.sh web)")
  endif()
  find_program(SANDTOMB_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_program(SANDTOMB_WASM_OPT wasm-opt NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(js $<TARGET_FILE:${target}>)
  set(wasm $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.wasm)
  # The same features and memory assumptions as Emscripten's own pass.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${SANDTOMB_NODE} ${SANDTOMB_TERSER} ${js} --compress --mangle --output ${js}
    COMMAND ${SANDTOMB_WASM_OPT} -Os --converge --low-memory-unused --zero-filled-memory --mvp-features ${wasm} -o ${wasm}
    COMMENT "Shrinking $<TARGET_FILE_NAME:${target}> and its wasm" VERBATIM)
endfunction()

# The data every web program packs (the game's page, the data check).
include(web_data)
