#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace wrapple {

// Maps plain records to JSON by member name. A record lists its fields once:
//
//   template <> struct RecordFields<SaveShop> {
//     static constexpr auto fields = std::make_tuple(Field("countVideo", &SaveShop::countVideo),
//                                                    Field("unlock", &SaveShop::unlock));
//   };
//
// Writing puts members in field order. Reading matches members by name in any order; a missing
// member keeps the record's value, members the record lacks are ignored, and a value of the
// wrong JSON type makes the whole read fail with a reason (the caller keeps its new record).
template <class T>
struct RecordFields;

template <class R, class M>
struct FieldDef {
  const char* name;
  M R::*member;
};
template <class R, class M>
constexpr FieldDef<R, M> Field(const char* name, M R::*member) {
  return {name, member};
}

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(RecordFields<T>::fields)>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

using OrderedJson = nlohmann::ordered_json;

template <class T>
OrderedJson ToJson(const T& value) {
  if constexpr (IsRecord<T>::value) {
    OrderedJson out = OrderedJson::object();
    std::apply([&](auto&... f) { ((out[f.name] = ToJson(value.*(f.member))), ...); },
               RecordFields<T>::fields);
    return out;
  } else if constexpr (IsVector<T>::value) {
    OrderedJson out = OrderedJson::array();
    for (const auto& item : value) out.push_back(ToJson(item));
    return out;
  } else {
    return OrderedJson(value);
  }
}

// Compact text: no blanks, members in field order.
template <class T>
std::string WriteRecord(const T& value) {
  return ToJson(value).dump();
}

// Reads `j` into `out`; false with `error` set when a value has the wrong type. `out` may be
// partly written on failure, so read into a fresh record.
template <class T, class J>
bool FromJson(const J& j, T& out, std::string& error, const std::string& where = "") {
  auto fail = [&](const char* expected) {
    error = (where.empty() ? std::string("value") : where) + ": expected " + expected + ", found " +
            j.type_name();
    return false;
  };
  if constexpr (IsRecord<T>::value) {
    if (!j.is_object()) return fail("object");
    bool ok = true;
    std::apply(
        [&](auto&... f) {
          ((ok = ok &&
                 [&] {
                   auto it = j.find(f.name);
                   if (it == j.end()) return true;
                   return FromJson(*it, out.*(f.member), error,
                                   where.empty() ? f.name : where + "." + f.name);
                 }()),
           ...);
        },
        RecordFields<T>::fields);
    return ok;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return fail("array");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      if (!FromJson(j[i], item, error, where + "[" + std::to_string(i) + "]")) return false;
      out.push_back(std::move(item));
    }
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return fail("boolean");
    out = j.template get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) return fail("integer");
    if (j.is_number_unsigned()) {
      auto v = j.template get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return fail("integer in range");
      out = static_cast<T>(v);
    } else {
      auto v = j.template get<std::int64_t>();
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return fail("integer in range");
      out = static_cast<T>(v);
    }
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return fail("number");
    out = j.template get<T>();
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return fail("string");
    out = j.template get<std::string>();
    return true;
  } else {
    static_assert(sizeof(T) == 0, "no JSON mapping for this field type");
  }
}

}  // namespace wrapple
