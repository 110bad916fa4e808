# Headers nearly every file of a target includes, compiled once per target: the JSON library
# and the test framework dominate a clean build otherwise.
function(wrapple_precompile target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <cmath> <functional> <map> <memory> <optional> <string> <vector>
    <nlohmann/json.hpp> ${ARGN})
endfunction()
