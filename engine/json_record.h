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

// Reads what it can of `j` into `out`, member by member, for texts that must lose as little as
// possible (the saved records). A member that cannot be read keeps the value `out` had and adds
// a line to `problems`; the others are read. Integers out of range take the nearest value in
// range, an integral number written as a float (20.0) reads as that integer, an element of a
// list that cannot be read is left out, and members the record does not have are reported
// (they are not kept when the record is written again).
template <class T, class J>
void ReadMembers(const J& j, T& out, std::vector<std::string>& problems,
                 const std::string& where = "");

namespace detail {

inline std::string MemberPath(const std::string& where, const char* name) {
  return where.empty() ? std::string(name) : where + "." + name;
}

inline std::string ValueName(const std::string& where) {
  return where.empty() ? std::string("value") : where;
}

// Reads one plain value; false (and a problem) when it keeps its old value.
template <class T, class J>
bool ReadPlain(const J& j, T& out, std::vector<std::string>& problems, const std::string& where) {
  auto fail = [&](const char* expected) {
    problems.push_back(ValueName(where) + ": expected " + expected + ", found " + j.type_name());
    return false;
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return fail("true or false");
    out = j.template get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
      auto v = j.template get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(Limits::max())) {
        problems.push_back(ValueName(where) + ": " + std::to_string(v) + " is too large, read as " +
                           std::to_string(Limits::max()));
        out = Limits::max();
        return true;
      }
      out = static_cast<T>(v);
      return true;
    }
    if (j.is_number_integer()) {
      auto v = j.template get<std::int64_t>();
      if (v < static_cast<std::int64_t>(Limits::min()) ||
          v > static_cast<std::int64_t>(Limits::max())) {
        T nearest = v < 0 ? Limits::min() : Limits::max();
        problems.push_back(ValueName(where) + ": " + std::to_string(v) +
                           " is out of range, read as " + std::to_string(nearest));
        out = nearest;
        return true;
      }
      out = static_cast<T>(v);
      return true;
    }
    if (j.is_number_float()) {
      double v = j.template get<double>();
      // Only whole numbers within range: anything else has no integer it clearly means.
      if (v == v && v >= static_cast<double>(Limits::min()) &&
          v <= static_cast<double>(Limits::max()) && static_cast<double>(static_cast<T>(v)) == v) {
        out = static_cast<T>(v);
        return true;
      }
      return fail("a whole number in range");
    }
    return fail("integer");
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

}  // namespace detail

template <class T, class J>
void ReadMembers(const J& j, T& out, std::vector<std::string>& problems, const std::string& where) {
  if constexpr (IsRecord<T>::value) {
    if (!j.is_object()) {
      problems.push_back(detail::ValueName(where) + ": expected object, found " + j.type_name());
      return;
    }
    std::apply(
        [&](auto&... f) {
          (
              [&] {
                auto it = j.find(f.name);
                if (it != j.end())
                  ReadMembers(*it, out.*(f.member), problems, detail::MemberPath(where, f.name));
              }(),
              ...);
        },
        RecordFields<T>::fields);
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      std::apply([&](auto&... f) { ((known = known || it.key() == f.name), ...); },
                 RecordFields<T>::fields);
      if (!known)
        problems.push_back(detail::MemberPath(where, it.key().c_str()) +
                           ": not a member of this record, not kept");
    }
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) {
      problems.push_back(detail::ValueName(where) + ": expected array, found " + j.type_name());
      return;
    }
    T read;
    for (std::size_t i = 0; i < j.size(); ++i) {
      using Item = typename T::value_type;
      Item item{};
      std::string at = std::to_string(i);
      at.insert(0, where + "[");
      at.push_back(']');
      if constexpr (IsRecord<Item>::value || IsVector<Item>::value) {
        ReadMembers(j[i], item, problems, at);
        read.push_back(std::move(item));
      } else if (detail::ReadPlain(j[i], item, problems, at)) {
        read.push_back(std::move(item));
      } else {
        problems.back() += ", left out";
      }
    }
    out = std::move(read);
  } else {
    T value = out;
    if (detail::ReadPlain(j, value, problems, where)) out = value;
  }
}

}  // namespace wrapple
