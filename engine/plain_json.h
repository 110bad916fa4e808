#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/json_input.h"

namespace wrapple {

// A JSON value of a plain text: the files the game ships (strings of printable ASCII without
// escapes, numbers the JSON library reads to the same value), read several times as fast as the
// library reads them, which matters for what every level's first frame reads. It answers the
// questions the library's values answer, with the same names, so that one reader, written once
// over either kind of value, reads both. Objects keep their members sorted by key, the last of a
// repeated key winning, so that they are walked as the library's are. Texts point into the
// parsed text; values into their document.
class PlainJson {
 public:
  enum class value_t { null, boolean, number_integer, number_float, string, array, object };
  struct Member;

  value_t type() const { return type_; }
  bool is_null() const { return type_ == value_t::null; }
  bool is_boolean() const { return type_ == value_t::boolean; }
  bool is_number() const { return is_number_integer() || type_ == value_t::number_float; }
  bool is_number_integer() const { return type_ == value_t::number_integer; }
  bool is_string() const { return type_ == value_t::string; }
  bool is_array() const { return type_ == value_t::array; }
  bool is_object() const { return type_ == value_t::object; }

  // The value as the library converts it: numbers to either kind of number, a boolean, a text.
  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, bool>)
      return boolean_;
    else if constexpr (std::is_arithmetic_v<T>)
      return is_number_integer() ? static_cast<T>(integer_) : static_cast<T>(float_);
    else
      return T(text_);
  }

  // Members or elements; as the library counts, null has none and any other plain value one.
  std::size_t size() const { return is_array() || is_object() ? count_ : is_null() ? 0 : 1; }
  // An element of an array.
  const PlainJson& operator[](std::size_t i) const;
  // The elements of an array, or the values of an object's members in the order of their keys.
  class Iterator;
  Iterator begin() const;
  Iterator end() const;
  // An object's members, as key and value.
  std::span<const Member> items() const;
  // An object's member, or nullptr.
  const PlainJson* Find(std::string_view key) const;
  bool contains(std::string_view key) const { return Find(key) != nullptr; }

 private:
  friend class PlainJsonDocument;
  friend class PlainJsonParser;
  union {
    bool boolean_;
    std::int64_t integer_;  // also where a container's members wait while the text is read
    double float_ = 0;
  };
  std::string_view text_;
  const Member* children_ = nullptr;
  std::uint32_t count_ = 0;
  value_t type_ = value_t::null;
};

struct PlainJson::Member {
  std::string_view key;  // empty for an element of an array
  PlainJson value;
  std::uint32_t order = 0;  // where it stood among its object's members, while they are sorted

  // Taken apart as the library's members are: for (auto& [key, value] : object.items()).
  template <std::size_t I>
  const auto& get() const {
    if constexpr (I == 0)
      return key;
    else
      return value;
  }
};

class PlainJson::Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = PlainJson;
  using difference_type = std::ptrdiff_t;
  using pointer = const PlainJson*;
  using reference = const PlainJson&;

  Iterator() = default;
  explicit Iterator(const Member* at) : at_(at) {}
  const PlainJson& operator*() const { return at_->value; }
  const PlainJson* operator->() const { return &at_->value; }
  Iterator& operator++() {
    ++at_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator was = *this;
    ++at_;
    return was;
  }
  bool operator==(const Iterator&) const = default;

 private:
  const Member* at_ = nullptr;
};

inline const PlainJson& PlainJson::operator[](std::size_t i) const {
  return children_[i].value;
}
inline PlainJson::Iterator PlainJson::begin() const {
  return Iterator(children_);
}
inline PlainJson::Iterator PlainJson::end() const {
  return Iterator(children_ + count_);
}
inline std::span<const PlainJson::Member> PlainJson::items() const {
  return {children_, count_};
}

// The values of one plain text, kept together: however many values a text has, they cost a
// few allocations, not one or two for every object and array.
class PlainJsonDocument {
 public:
  // Reads the whole text as one object; false for anything the JSON library might read
  // differently, or refuse (nesting as deep as `maxDepth`, as JsonInputLimits counts it, goes to
  // the library too). `text` must outlive the values.
  bool ParseObject(std::string_view text, int maxDepth = kMaxJsonDepth);
  const PlainJson& root() const { return root_; }

 private:
  PlainJson root_;
  std::vector<PlainJson::Member> values_;   // every value but the root, members together
  std::vector<PlainJson::Member> pending_;  // the members of the containers still open
};

}  // namespace wrapple

template <>
struct std::tuple_size<wrapple::PlainJson::Member> : std::integral_constant<std::size_t, 2> {};
template <>
struct std::tuple_element<0, wrapple::PlainJson::Member> {
  using type = std::string_view;
};
template <>
struct std::tuple_element<1, wrapple::PlainJson::Member> {
  using type = wrapple::PlainJson;
};
