# cmake -DIN=file -DOUT=file -P strip_level_comments.cmake: copies a level
# file without its whole-line comments (how it was generated), which the game
# never reads; the page's copy is 3 KB smaller gzipped for all the levels.
file(READ ${IN} text)
string(REGEX REPLACE "\n#[^\n]*" "" text "\n${text}")
string(REGEX REPLACE "^\n" "" text "${text}")
file(WRITE ${OUT} "${text}")
