# Our own code builds warning-free; third-party headers come in as system includes. Warnings
# stop the build only where asked (the presets and CI): a packager's compiler or flags may warn
# where ours do not, and that must not break their build.
option(WRAPPLE_WERROR "Treat compiler warnings in our own code as errors" OFF)

function(wrapple_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(WRAPPLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports impossible overlaps in inlined std::string concatenation at -O3
  # (GCC bug 105329), and in the same inlined code copies out of bounds or larger than any
  # object ("x" + std::string(...) is enough to see them); none of it says anything about our
  # code, and clang's build keeps watching the rest.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-array-bounds
                           -Wno-stringop-overflow)
  endif()
endfunction()
