# cmake -DCHANGELOG=packaging/changelog -DVERSION=a.b.c.d -P check-changelog.cmake
# The Debian changelog's top entry names the project's version, which the package carries: a
# release that forgot the changelog would ship a package whose changelog lags behind it.
file(STRINGS ${CHANGELOG} lines LIMIT_COUNT 1)
if(NOT lines MATCHES "^tsifromer \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG}: the first line is no Debian changelog entry: ${lines}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR
    "${CHANGELOG}: the top entry is version ${CMAKE_MATCH_1}, the project's is ${VERSION}")
endif()
message(STATUS "The changelog's top entry is version ${VERSION}")
