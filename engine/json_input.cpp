/*
 * Measures how deep a JSON text nests with an event-driven pass that builds nothing, and only then
 * parses it into a document, so an accepted text is read twice. The measuring handler ends the
 * pass early by returning false, and its callers must ask it whether depth or syntax was the
 * cause. The escaping of text for logs stands apart and shares no state with the parsing.
 */
#include "engine/json_input.h"

#include <cstdio>

namespace wrapple {

namespace {

// Walks the document without building it, and stops at the first level past the limit.
class DepthGauge : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DepthGauge(int limit) : limit_(limit) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  // Called for errors in the text, not for a stop asked for by Enter. That stop leaves errorAt_ at
  // 0, so test tooDeep() before using the position.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    errorAt_ = position;
    return false;
  }

  int deepest() const { return deepest_; }
  bool tooDeep() const { return deepest_ > limit_; }
  std::size_t errorAt() const { return errorAt_; }

 private:
  // With a limit of 2, the third bracket of [[[ makes deepest_ 3, and the false return ends the
  // parse there.
  bool Enter() {
    if (++depth_ > deepest_) deepest_ = depth_;
    return deepest_ <= limit_;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  int limit_;
  int depth_ = 0;
  int deepest_ = 0;
  std::size_t errorAt_ = 0;
};

}  // namespace

// A bare value such as 7 gives 0 and [1,[2]] gives 2. Past the limit the answer is limit + 1, even
// if the unread rest is malformed.
int JsonDepth(std::string_view text, int limit) {
  DepthGauge gauge(limit);
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &gauge);
  if (!ok && !gauge.tooDeep()) return -1;
  return gauge.deepest();
}

std::optional<nlohmann::json> ParseJsonInput(std::string_view text, const JsonInputLimits& limits,
                                             std::string& error) {
  if (text.size() > limits.maxBytes) {
    error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  DepthGauge gauge(limits.maxDepth);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &gauge)) {
    if (gauge.tooDeep())
      error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    else
      error = "not JSON (at byte " + std::to_string(gauge.errorAt()) + ")";
    return std::nullopt;
  }
  // The gauge has seen the whole text parse, so this cannot fail.
  nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  return parsed;
}

std::string PrintableText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  const std::size_t shown = text.size() > maxBytes ? maxBytes : text.size();
  out.reserve(shown + 8);
  auto hex = [&](const char* format, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
  };
  std::size_t i = 0;
  while (i < shown) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      hex("\\u%04x", c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of a well-formed UTF-8 sequence that starts here, or 0.
    std::size_t length = 0;
    // Smallest code point that needs this many bytes. It refuses overlong forms: e0 80 80 decodes
    // to 0, below 0x800.
    unsigned min = 0;
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2;
      min = 0x80;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3;
      min = 0x800;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4;
      min = 0x10000;
    }
    unsigned code = length == 2 ? (c & 0x1fu) : length == 3 ? (c & 0x0fu) : (c & 0x07u);
    // Measured against the whole text, not `shown`, so a character that starts before the cut is
    // written complete.
    bool ok = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      ok = (next & 0xc0u) == 0x80u;
      code = (code << 6) | (next & 0x3fu);
    }
    ok = ok && code >= min && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    if (ok) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Only one byte is consumed, so the bytes after a broken lead byte are each examined afresh
      // and a valid character among them survives.
      hex("\\x%02x", c);
      ++i;
    }
  }
  if (shown < text.size()) out += "...";
  return out;
}

}  // namespace wrapple
