#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wrapple {

// Longer addresses are not ours: browsers and servers stop well before this.
constexpr std::size_t kMaxAddressBytes = 2048;

// Why the game will not open or fetch this address, or empty when it may. Only http and https
// addresses of printable ASCII are taken (a host in another script comes as "xn--" punycode),
// without a user name or password: nothing that can hide where it leads.
std::string AddressProblem(std::string_view url);

}  // namespace wrapple
