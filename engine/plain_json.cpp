#include "engine/plain_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

namespace wrapple {

namespace {

// Longer integers may leave the library's 64-bit integers; they go to it.
constexpr std::ptrdiff_t kMaxIntegerDigits = 15;

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes a plain text may hold between its quotes: printable ASCII but the backslash.
constexpr std::array<bool, 256> PlainTextBytes() {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '\\' && c != '"';
  return plain;
}
constexpr std::array<bool, 256> kPlainText = PlainTextBytes();

bool KeyBefore(const PlainJson::Member& a, const PlainJson::Member& b) {
  return a.key < b.key || (a.key == b.key && a.order < b.order);
}

}  // namespace

const PlainJson* PlainJson::Find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const Member* first = children_;
  const Member* last = children_ + count_;
  // The members are sorted: a long list is halved, a short one walked.
  if (count_ > 8) {
    first = std::lower_bound(first, last, key,
                             [](const Member& m, std::string_view k) { return m.key < k; });
    return first != last && first->key == key ? &first->value : nullptr;
  }
  for (; first != last; ++first)
    if (first->key.size() == key.size() && first->key == key) return &first->value;
  return nullptr;
}

// Values are read into the open containers' list of members; a container that closes moves its
// own to the end of the document's list, where they stay together, and is then itself a member
// of the container round it. A container's place in the document is an index while the list
// still grows, and a pointer once it is done.
class PlainJsonParser {
 public:
  PlainJsonParser(std::string_view text, int maxDepth, std::vector<PlainJson::Member>& values,
                  std::vector<PlainJson::Member>& pending)
      : at_(text.data()),
        end_(text.data() + text.size()),
        maxDepth_(maxDepth),
        values_(values),
        pending_(pending) {}

  bool Object(PlainJson& root) {
    SkipSpace();
    if (at_ == end_ || *at_ != '{' || !Value(root, 0)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  void SkipSpace() {
    // Every byte of JSON's white space is a control byte or the space; most bytes are neither.
    while (at_ != end_ && static_cast<unsigned char>(*at_) <= ' ' &&
           (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }
  bool Take(char c) {
    SkipSpace();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }
  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }
  bool String(std::string_view& out) {
    const char* start = ++at_;  // past the opening quote
    while (at_ != end_ && kPlainText[static_cast<unsigned char>(*at_)]) ++at_;
    if (at_ == end_ || *at_ != '"') return false;
    out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    ++at_;
    return true;
  }
  bool Digits() {
    if (at_ == end_ || !Digit(*at_)) return false;
    while (at_ != end_ && Digit(*at_)) ++at_;
    return true;
  }
  bool Number(PlainJson& out) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ != end_ && *at_ == '0')
      ++at_;
    else if (!Digits())
      return false;
    bool integer = true;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      if (!Digits()) return false;
      integer = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!Digits()) return false;
      integer = false;
    }
    if (!integer) {
      out.type_ = PlainJson::value_t::number_float;
      auto [stop, error] = std::from_chars(start, at_, out.float_);
      return error == std::errc() && stop == at_;
    }
    // The library keeps an integer as one ("-0" is 0).
    const char* digits = start + (negative ? 1 : 0);
    if (at_ - digits > kMaxIntegerDigits) return false;
    std::int64_t n = 0;
    for (const char* d = digits; d != at_; ++d) n = n * 10 + (*d - '0');
    out.type_ = PlainJson::value_t::number_integer;
    out.integer_ = negative ? -n : n;
    return true;
  }
  // The members read since `mark` become the container's, in the document's list.
  void Close(PlainJson& container, std::size_t mark) {
    auto first = pending_.begin() + static_cast<std::ptrdiff_t>(mark);
    auto last = pending_.end();
    const auto unsorted = [](const PlainJson::Member& a, const PlainJson::Member& b) {
      return !(a.key < b.key);
    };
    if (container.is_object() && std::adjacent_find(first, last, unsorted) != last) {
      // Most objects have a handful of members, which are put in order in place; the order
      // they were read in decides between repeated keys.
      if (last - first <= 16) {
        for (auto i = first + 1; i != last; ++i)
          for (auto j = i; j != first && KeyBefore(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
      } else {
        std::sort(first, last, KeyBefore);
      }
      // Of a repeated key the last one read stays, as the library keeps it.
      last = std::unique(std::make_reverse_iterator(last), std::make_reverse_iterator(first),
                         [](const auto& a, const auto& b) { return a.key == b.key; })
                 .base();
      last = std::move(last, pending_.end(), first);
    }
    container.integer_ = static_cast<std::int64_t>(values_.size());
    container.count_ = static_cast<std::uint32_t>(last - first);
    values_.insert(values_.end(), first, last);
    pending_.resize(mark);
  }
  bool Value(PlainJson& out, int depth) {
    SkipSpace();
    // The library refuses what nests deeper (a value at the deepest level goes to it too).
    if (at_ == end_ || depth >= maxDepth_) return false;
    const char c = *at_;
    if (c == '{') {
      ++at_;
      out.type_ = PlainJson::value_t::object;
      const std::size_t mark = pending_.size();
      if (!Take('}')) {
        std::uint32_t order = 0;
        do {
          SkipSpace();
          std::string_view key;
          if (at_ == end_ || *at_ != '"' || !String(key) || !Take(':')) return false;
          PlainJson value;
          if (!Value(value, depth + 1)) return false;
          pending_.push_back({key, value, order++});
        } while (Take(','));
        if (!Take('}')) return false;
      }
      Close(out, mark);
      return true;
    }
    if (c == '[') {
      ++at_;
      out.type_ = PlainJson::value_t::array;
      const std::size_t mark = pending_.size();
      if (!Take(']')) {
        do {
          PlainJson value;
          if (!Value(value, depth + 1)) return false;
          pending_.push_back({{}, value, 0});
        } while (Take(','));
        if (!Take(']')) return false;
      }
      Close(out, mark);
      return true;
    }
    if (c == '"') {
      out.type_ = PlainJson::value_t::string;
      return String(out.text_);
    }
    if (c == '-' || Digit(c)) return Number(out);
    out.type_ = c == 'n' ? PlainJson::value_t::null : PlainJson::value_t::boolean;
    if (c != 'n') out.boolean_ = c == 't';
    return Literal(c == 'n' ? "null" : c == 't' ? "true" : "false");
  }

  const char* at_;
  const char* end_;
  const int maxDepth_;
  std::vector<PlainJson::Member>& values_;
  std::vector<PlainJson::Member>& pending_;
};

bool PlainJsonDocument::ParseObject(std::string_view text, int maxDepth) {
  root_ = PlainJson();
  values_.clear();
  pending_.clear();
  // A value takes a few bytes of text at least: a guess that spares most of the regrowing.
  values_.reserve(text.size() / 12);
  if (text.size() > std::numeric_limits<std::uint32_t>::max() ||
      !PlainJsonParser(text, maxDepth, values_, pending_).Object(root_)) {
    root_ = PlainJson();
    values_.clear();
    return false;
  }
  // The list is done growing: indices become pointers.
  auto place = [this](PlainJson& v) {
    if (v.is_array() || v.is_object())
      v.children_ = values_.data() + static_cast<std::size_t>(v.integer_);
  };
  place(root_);
  for (PlainJson::Member& m : values_) place(m.value);
  return true;
}

}  // namespace wrapple
