#pragma once

#include <string>

#include "engine/object.h"
#include "game/level_map.h"

namespace wrapple {

// The Tiled class and custom properties of a built level object (on the level's root: the
// map's own properties), for the components attached later to read their settings from.
// A getter returns the fallback when the property is missing, and also, with a warning,
// when it has another type.
class MapProperties : public Component {
 public:
  std::string className;
  int mapId = 0;  // the Tiled object id; 0 on the level's root
  PropertySet properties;

  bool Has(const std::string& name) const { return properties.count(name) > 0; }
  // Whole numbers are read as floats too.
  float GetFloat(const std::string& name, float fallback) const;
  int GetInt(const std::string& name, int fallback) const;
  bool GetBool(const std::string& name, bool fallback) const;
  std::string GetString(const std::string& name, const std::string& fallback) const;
  // The id of the map object the property names; `fallback` (0: none) when unset.
  int GetObjectRef(const std::string& name, int fallback = 0) const;
  // The built object of the same level that the property names, or nullptr.
  GameObject* GetObject(const std::string& name) const;

  // The object of this level built from map object `id`, or nullptr.
  static GameObject* FindInLevel(GameObject& levelRoot, int id);

 private:
  template <class T>
  const T* Typed(const std::string& name, const char* wanted, const std::string& fallback) const;
};

}  // namespace wrapple
