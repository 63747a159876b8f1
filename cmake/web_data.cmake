# The web build's data, staged in one folder and packed into the program that
# asks for it: the DejaVu faces (Debian's fonts-dejavu-core) cut with
# fonttools to the characters the text atlas packs and the shipped titles
# use, the titles' display face (fonts-roboto-slab) cut to ASCII, which is
# all the game's titles are set in, and the shipped levels.
# In the program's file system they sit where the desktop install has them:
#   /sandtomb/assets/fonts/DejaVuSans.ttf, DejaVuSans-Bold.ttf, RobotoSlab-Bold.otf
#   /sandtomb/levels/pyramid-NN/NN.level

set(SANDTOMB_WEB_DATA_ROOT /sandtomb)
set(SANDTOMB_WEB_DATA_STAGE ${CMAKE_BINARY_DIR}/web-data)

# The characters: the text atlas's ranges, read from the renderer so that
# there is one list ("{first, count}" pairs in kRanges).
set(_text_cpp ${PROJECT_SOURCE_DIR}/frontend/src/text.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_text_cpp})
file(STRINGS ${_text_cpp} _ranges_line REGEX "kRanges\\[\\] *=")
string(REGEX MATCHALL "{ *(0x[0-9A-Fa-f]+|[0-9]+) *, *([0-9]+) *}" _pairs "${_ranges_line}")
if(NOT _pairs)
  message(FATAL_ERROR "No glyph ranges (constexpr Range kRanges[] = {{first, count}, ...}) in ${_text_cpp}")
endif()
set(SANDTOMB_GLYPH_RANGES "")
foreach(pair ${_pairs})
  string(REGEX MATCH "(0x[0-9A-Fa-f]+|[0-9]+) *, *([0-9]+)" _ "${pair}")
  math(EXPR _first "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR _last "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} - 1" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" _first ${_first})
  string(REPLACE "0x" "" _last ${_last})
  list(APPEND SANDTOMB_GLYPH_RANGES "${_first}-${_last}")  # hex, as fonttools takes them
endforeach()
list(JOIN SANDTOMB_GLYPH_RANGES "," _unicodes)

# And every character of the shipped levels' titles, which the page draws
# from these faces too (the atlas packs them when a level shows its title).
file(GLOB _titled_levels CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/levels/pyramid-*/*.level)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_titled_levels})
set(_titles "")
foreach(level ${_titled_levels})
  file(STRINGS ${level} _title REGEX "^title:" ENCODING UTF-8)
  string(APPEND _titles "${_title}\n")
endforeach()
set(_titles_file ${CMAKE_BINARY_DIR}/web-data-titles.txt)
# Written as it stands, and touched only when it changes (the fonts are cut again then).
file(WRITE ${_titles_file}.new "${_titles}")
configure_file(${_titles_file}.new ${_titles_file} COPYONLY)

# Host files, outside the toolchain's sysroot.
find_program(SANDTOMB_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
find_path(SANDTOMB_DEJAVU_DIR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT SANDTOMB_PYFTSUBSET OR NOT SANDTOMB_DEJAVU_DIR)
  message(FATAL_ERROR "The web build cuts Debian's DejaVu fonts with fonttools (run scripts/deps.sh web)")
endif()

set(_outputs "")
foreach(face DejaVuSans DejaVuSans-Bold)
  set(_out ${SANDTOMB_WEB_DATA_STAGE}/assets/fonts/${face}.ttf)
  # stb_truetype reads outlines and metrics only: no hinting, no layout tables.
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SANDTOMB_WEB_DATA_STAGE}/assets/fonts
    COMMAND ${SANDTOMB_PYFTSUBSET} ${SANDTOMB_DEJAVU_DIR}/${face}.ttf --unicodes=${_unicodes} --text-file=${_titles_file}
            --no-hinting --layout-features= --drop-tables+=FFTM,MATH,GSUB,GPOS,GDEF --name-IDs=*
            --output-file=${_out}
    DEPENDS ${SANDTOMB_DEJAVU_DIR}/${face}.ttf ${_text_cpp} ${_titles_file}
    COMMENT "Cutting ${face} to the game's characters" VERBATIM)
  list(APPEND _outputs ${_out})
endforeach()

find_path(SANDTOMB_ROBOTO_SLAB_DIR RobotoSlab-Bold.otf PATHS /usr/share/fonts/opentype/roboto/slab NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT SANDTOMB_ROBOTO_SLAB_DIR)
  message(FATAL_ERROR "The web build cuts Debian's Roboto Slab with fonttools (run scripts/deps.sh web)")
endif()
set(_out ${SANDTOMB_WEB_DATA_STAGE}/assets/fonts/RobotoSlab-Bold.otf)
add_custom_command(OUTPUT ${_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SANDTOMB_WEB_DATA_STAGE}/assets/fonts
  COMMAND ${SANDTOMB_PYFTSUBSET} ${SANDTOMB_ROBOTO_SLAB_DIR}/RobotoSlab-Bold.otf --unicodes=20-7E
          --no-hinting --layout-features= --drop-tables+=FFTM,GSUB,GPOS,GDEF --name-IDs=* --output-file=${_out}
  DEPENDS ${SANDTOMB_ROBOTO_SLAB_DIR}/RobotoSlab-Bold.otf
  COMMENT "Cutting RobotoSlab-Bold to ASCII" VERBATIM)
list(APPEND _outputs ${_out})

# The levels the game registers (pyramid-NN/NN.level), nothing else of the folder.
file(GLOB _levels CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/content/levels
     ${PROJECT_SOURCE_DIR}/content/levels/pyramid-*/*.level)
foreach(level ${_levels})
  set(_out ${SANDTOMB_WEB_DATA_STAGE}/levels/${level})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/content/levels/${level} ${_out}
    DEPENDS ${PROJECT_SOURCE_DIR}/content/levels/${level} VERBATIM)
  list(APPEND _outputs ${_out})
endforeach()
add_custom_target(sandtomb_web_data ALL DEPENDS ${_outputs})
set(SANDTOMB_WEB_DATA_FILES ${_outputs})

# sandtomb_pack_web_data(target [PRELOAD]): packs the staged data into
# target's build: into the .wasm (--embed-file), or with PRELOAD into a
# .data file beside it that the .js fetches (--preload-file). Both came to the
# same gzipped total (web_data_check: 185.4 KB either way, the data 35 KB of
# it); embedding saves the page a request and 3 KB of loader, so it is the
# default.
function(sandtomb_pack_web_data target)
  cmake_parse_arguments(arg "PRELOAD" "" "" ${ARGN})
  set(how --embed-file)
  if(arg_PRELOAD)
    set(how --preload-file)
  endif()
  add_dependencies(${target} sandtomb_web_data)
  target_link_options(${target} PRIVATE "SHELL:${how} ${SANDTOMB_WEB_DATA_STAGE}@${SANDTOMB_WEB_DATA_ROOT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SANDTOMB_WEB_DATA_FILES})
endfunction()
