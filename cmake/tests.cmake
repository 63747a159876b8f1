# sandtomb_discover_tests(target [POSIX pattern...] [PROPERTIES prop value...])
# Registers a GoogleTest program's cases with CTest. Cases matching a POSIX
# pattern (GoogleTest filter syntax, e.g. "SettingsTest.KilledWriter*") need
# fork, a child process or a real file descriptor (GoogleTest's capture of
# stderr is one): they carry the label "posix", and the WebAssembly run under
# node leaves them out.
function(sandtomb_discover_tests target)
  cmake_parse_arguments(arg "" "" "POSIX;PROPERTIES" ${ARGN})
  if(NOT arg_POSIX)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${arg_PROPERTIES})
    return()
  endif()
  list(JOIN arg_POSIX ":" posix)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${posix}" PROPERTIES ${arg_PROPERTIES})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${posix}" PROPERTIES ${arg_PROPERTIES} LABELS posix)
endfunction()
