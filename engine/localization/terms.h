#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wrapple {

// One language's texts by term.
using Terms = std::map<std::string, std::string>;

// Reads a translations file (a flat JSON object, term to text). What cannot be used is left out
// and said in `problems`, one line each; a file that is not such an object gives no terms.
Terms ReadTerms(std::string_view text, const std::string& language,
                std::vector<std::string>& problems);

}  // namespace wrapple
