#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// Pieces of a level map as Tiled writes it: 7 x 15 tiles of 100 pixels, the world origin in
// the middle, so tests place objects by their world coordinates.
namespace wrapple::testing::map {

using Json = nlohmann::json;

// A list given in braces. A braced list of one, f({x}), reaches a Json parameter as that list
// with GCC and as x itself with clang (it reads a braced single element as a copy); a Tiled
// list never holds a lone object, so one arriving here means the list of it.
inline Json ListOf(Json items) {
  return items.is_object() ? Json::array({items}) : items;
}

inline Json Prop(const std::string& name, const std::string& type, Json value) {
  return {{"name", name}, {"type", type}, {"value", value}};
}

// A rectangle given by its world centre (unrotated).
inline Json Rect(int id, const std::string& cls, const std::string& name, float cx, float cy,
                 float w, float h, Json props = Json::array()) {
  return {{"id", id},
          {"name", name},
          {"type", cls},
          {"x", (cx - w / 2 + 3.5f) * 100},
          {"y", (7.5f - cy - h / 2) * 100},
          {"width", w * 100},
          {"height", h * 100},
          {"rotation", 0},
          {"visible", true},
          {"properties", ListOf(props)}};
}

inline Json Point(int id, const std::string& cls, float x, float y, Json props = Json::array()) {
  return {{"id", id},
          {"name", ""},
          {"type", cls},
          {"x", (x + 3.5f) * 100},
          {"y", (7.5f - y) * 100},
          {"point", true},
          {"properties", ListOf(props)}};
}

// A polyline through world points, as Tiled stores it: relative to its first point.
inline Json Polyline(int id, const std::string& cls,
                     const std::vector<std::pair<float, float>>& at) {
  Json corners = Json::array();
  for (auto [x, y] : at)
    corners.push_back({{"x", (x - at[0].first) * 100}, {"y", (at[0].second - y) * 100}});
  return {{"id", id},
          {"name", ""},
          {"type", cls},
          {"x", (at[0].first + 3.5f) * 100},
          {"y", (7.5f - at[0].second) * 100},
          {"polyline", corners}};
}

inline Json Layer(const std::string& name, Json objects) {
  return {{"type", "objectgroup"}, {"name", name}, {"objects", ListOf(objects)}};
}

}  // namespace wrapple::testing::map
