# The version the programs report: the project's, plus the git revision when built from a
# checkout (a release tarball has none and reports the version alone).
set(WRAPPLE_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
add_custom_target(wrapple_revision
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DOUT=${WRAPPLE_GENERATED_DIR}/wrapple_revision.h -P ${CMAKE_SOURCE_DIR}/cmake/WriteRevision.cmake
  BYPRODUCTS "${WRAPPLE_GENERATED_DIR}/wrapple_revision.h"
  COMMENT "Reading the git revision"
  VERBATIM)
