#include "engine/net/address.h"

namespace wrapple {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string AddressProblem(std::string_view url) {
  if (url.empty()) return "it is empty";
  if (url.size() > kMaxAddressBytes)
    return "it is longer than " + std::to_string(kMaxAddressBytes) + " bytes";
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "http://"))
    schemeLength = 7;
  else if (StartsWithNoCase(url, "https://"))
    schemeLength = 8;
  else
    return "only http and https addresses are used";
  for (unsigned char c : url) {
    // Blanks and control characters could end the address early for whatever reads it next;
    // bytes past ASCII carry text-direction marks and letters that look like others.
    if (c < 0x21 || c > 0x7e) return "it holds a blank, a control character or a non-ASCII byte";
  }
  std::string_view rest = url.substr(schemeLength);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return "it names no host";
  if (authority.find('@') != std::string_view::npos) return "it carries a user name or password";
  return "";
}

}  // namespace wrapple
