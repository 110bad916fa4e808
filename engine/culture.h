#pragma once

#include <string>

namespace wrapple {

// Number formatting as the game expects it: the "en-us" culture, a decimal point whatever the
// player's own locale says.
namespace Culture {
// Makes "en-us" the culture of the process (formatting and text). Other names are refused.
bool SetCurrent(const std::string& name);
const std::string& Current();
// Formats with this many decimals in the current culture.
std::string FormatFixed(double value, int decimals);
}  // namespace Culture

}  // namespace wrapple
